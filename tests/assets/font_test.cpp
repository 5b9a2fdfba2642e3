#include "tools/assets/font.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The font is hand-written data: every row of a glyph must be as wide as
// the glyph (or empty) and hold only '#' and '.', or a cell goes missing.
TEST(Font, GlyphRowsAreWellFormed)
{
    const char *characters = "Pexavine abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ./-:,";
    for (const char *c = characters; *c; c++) {
        const art::Glyph *glyph = art::findGlyph(*c);
        ASSERT_NE(glyph, nullptr) << "no glyph for '" << *c << "'";
        const int width = art::glyphWidth(*glyph);
        EXPECT_GT(width, 0) << *c;
        bool anySet = false;
        for (int y = 0; y < art::GLYPH_ROWS; y++) {
            const char *row = glyph->rows[y];
            if (!row || !*row)
                continue;
            EXPECT_EQ(static_cast<int>(strlen(row)), width) << "'" << *c << "' row " << y;
            EXPECT_EQ(strspn(row, "#."), strlen(row)) << "'" << *c << "' row " << y;
            anySet = anySet || strchr(row, '#');
        }
        EXPECT_EQ(anySet, *c != ' ') << *c;
        EXPECT_FALSE(art::glyphCell(*glyph, width, 0));
        EXPECT_FALSE(art::glyphCell(*glyph, 0, art::GLYPH_ROWS));
    }
    EXPECT_EQ(art::findGlyph('\x7f'), nullptr);
}

TEST(Font, TextWidthCountsGlyphsAndGaps)
{
    EXPECT_EQ(art::textCells("", 1), 0);
    EXPECT_EQ(art::textCells("i", 1), 1);
    EXPECT_EQ(art::textCells("Pi", 1), 5 + 1 + 1);
    EXPECT_EQ(art::textCells("Pi", 3), 5 + 3 + 1);
    EXPECT_EQ(art::textCells("\x7f", 0), 3); // unknown characters take a space
}

} // namespace
