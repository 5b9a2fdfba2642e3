// Pexavine's own bitmap font: proportional glyphs up to 5 cells wide on a
// grid of 9 rows (7 above the baseline, 2 for descenders). The end logo
// draws its word with it, the asset previews their labels.
#pragma once

namespace art {

constexpr int GLYPH_ROWS = 9;     // rows 0..6 above the baseline, 7..8 below
constexpr int GLYPH_BASELINE = 7; // first row below the baseline

// One character: its rows as text, '#' for a set cell, every row as wide
// as the glyph.
struct Glyph {
    char code;
    const char *rows[GLYPH_ROWS];
};

// The glyph of a character, or null when the font has none.
const Glyph *findGlyph(char c);

// Width of a glyph in cells.
int glyphWidth(const Glyph &glyph);

// True when cell (x, y) of the glyph is set; false outside the glyph.
bool glyphCell(const Glyph &glyph, int x, int y);

// Width of a text in cells with `gap` empty cells between glyphs; a
// character without a glyph is as wide as a space.
int textCells(const char *text, int gap);

} // namespace art
