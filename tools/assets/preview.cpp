/*
 * Turns indexed pictures into RGB canvases and saves them as PNGs. Each picture's 6-bit palette is
 * widened to 8 bits as its indices are painted. The tunnel table is shown by looking its entries
 * up in the "data/botto1.raw" picture. The contact sheet lays every picture, with the tunnel view
 * last, on a grid under labels drawn in the bitmap font. writeIcon cuts a strip from the end logo,
 * widens it to a square by repeating its edge columns and doubles every pixel.
 */
#include "tools/assets/preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/assets/art.h"
#include "tools/assets/asset_set.h"
#include "tools/assets/font.h"
#include "tools/common/output_directory.h"
#include "tools/common/png_file.h"

namespace {

// An 8-bit RGB canvas.
struct Canvas {
    int width, height;
    std::vector<uint8_t> rgb;
    Canvas(int w, int h, uint8_t r, uint8_t g, uint8_t b) : width(w), height(h), rgb(size_t(w) * h * 3)
    {
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = r;
            rgb[i + 1] = g;
            rgb[i + 2] = b;
        }
    }
    // Drawing outside the canvas is ignored, so text or pictures may be placed partly past its
    // edges.
    void put(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// 6-bit intensity to 8 bits, spreading 0..63 over 0..255.
uint8_t widen(uint8_t v)
{
    v &= 63;
    // Copies the top two bits into the bottom two so 63 maps to 255 and 0 to 0; 32 gives 128 | 2 =
    // 130.
    return static_cast<uint8_t>(v << 2 | v >> 4);
}

// Paints a width x height block of palette indices, rows stride bytes apart, with its top-left at
// (left, top); each index selects three 6-bit palette bytes.
void paintIndexed(Canvas &canvas, int left, int top, int width, int height, const uint8_t *indices,
                  int stride, const std::vector<uint8_t> &palette)
{
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const uint8_t *colour = &palette[3 * indices[size_t(y) * stride + x]];
            canvas.put(left + x, top + y, widen(colour[0]), widen(colour[1]), widen(colour[2]));
        }
}

Canvas pictureCanvas(const art::Picture &picture)
{
    Canvas canvas(picture.width, picture.height, 0, 0, 0);
    paintIndexed(canvas, 0, 0, picture.width, picture.height, picture.pixels.data(), picture.width,
                 picture.palette);
    return canvas;
}

// The tunnel table looked up in a 256 x 256 texture, as the tunnel scenes
// see it; `step` 2 halves it to 240 x 320.
art::Picture tunnelView(const std::vector<uint8_t> &table, const art::Picture &texture, int step)
{
    // The table is 480 columns by 640 rows of 2-byte little-endian texel indices; each output
    // pixel samples every step-th column and row, so step 2 reads entries (0,0), (2,0) and so on.
    const int columns = 480, rows = 640;
    art::Picture view(columns / step, rows / step);
    view.palette = texture.palette;
    // A table or texture too small for these sizes leaves the view unfilled rather than reading
    // past either buffer.
    if (table.size() < size_t(columns) * rows * 2 || texture.pixels.size() < 65536)
        return view;
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++) {
            const size_t at = (size_t(y) * step * columns + size_t(x) * step) * 2;
            view.at(x, y) = texture.pixels[table[at] | table[at + 1] << 8];
        }
    return view;
}

// Draws text in the bitmap font with each cell a scale x scale square, advancing one empty cell
// after every glyph; characters without a glyph are drawn as spaces.
void drawText(Canvas &canvas, int left, int top, const char *text, int scale, uint8_t shade)
{
    int x = left;
    for (const char *c = text; *c; c++) {
        const art::Glyph *glyph = art::findGlyph(*c);
        if (!glyph)
            glyph = art::findGlyph(' ');
        const int width = art::glyphWidth(*glyph);
        for (int gy = 0; gy < art::GLYPH_ROWS; gy++)
            for (int gx = 0; gx < width; gx++)
                if (art::glyphCell(*glyph, gx, gy))
                    for (int sy = 0; sy < scale; sy++)
                        for (int sx = 0; sx < scale; sx++)
                            canvas.put(x + gx * scale + sx, top + gy * scale + sy, shade, shade, shade);
        x += (width + 1) * scale;
    }
}

// The file name without "data/" and without its extension.
std::string baseName(const char *name)
{
    // std::filesystem::path::stem drops both the directory and the last extension, so
    // "data/endlogo.raw" becomes "endlogo".
    std::string base = std::filesystem::path(name).stem().string();
    return base;
}

// Written whole or not at all; a failure is one line with its reason.
bool save(const std::string &path, const Canvas &canvas)
{
    std::string error;
    if (writePngFile(path, canvas.rgb.data(), canvas.width, canvas.height, 6, &error))
        return true;
    fprintf(stderr, "pexavine-assets: %s\n", error.c_str());
    return false;
}

} // namespace

bool writePreviews(const std::string &dir)
{
    std::string error;
    if (!makeOutputDirectory(dir, &error)) {
        fprintf(stderr, "pexavine-assets: %s\n", error.c_str());
        return false;
    }

    // Every picture's PNG is written before the tunnel view, which needs the "data/botto1.raw"
    // picture found among them; without it neither the tunnel preview nor the sheet is written.
    std::vector<NamedPicture> pictures = makePictures();
    const art::Picture *tunnelTexture = nullptr;
    // The first picture that fails to save ends the run, leaving earlier PNGs in place.
    for (const NamedPicture &named : pictures) {
        if (!save(dir + "/" + baseName(named.name) + ".png", pictureCanvas(named.picture)))
            return false;
        if (strcmp(named.name, "data/botto1.raw") == 0)
            tunnelTexture = &named.picture;
    }
    const std::vector<uint8_t> table = makeTunnelTable();
    if (!tunnelTexture || !save(dir + "/precalctube.png", pictureCanvas(tunnelView(table, *tunnelTexture, 1))))
        return false;

    // The contact sheet: four cells a row, each picture above its label, the
    // tunnel table last.
    pictures.push_back({TUNNEL_TABLE_NAME, tunnelView(table, *tunnelTexture, 2)});
    // Each cell is 256 wide and 320 tall for its picture plus 24 for its label, with 16 between
    // cells and around the edges; eight entries, for example, give two rows and a sheet of 4 * 256
    // + 5 * 16 = 1104 by 2 * 344 + 3 * 16 = 736.
    const int cellWidth = 256, pictureHeight = 320, labelHeight = 24, margin = 16, columns = 4;
    const int sheetRows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    Canvas sheet(columns * cellWidth + (columns + 1) * margin,
                 sheetRows * (pictureHeight + labelHeight) + (sheetRows + 1) * margin, 24, 24, 30);
    for (size_t i = 0; i < pictures.size(); i++) {
        const art::Picture &picture = pictures[i].picture;
        const int cellLeft = margin + static_cast<int>(i % columns) * (cellWidth + margin);
        const int cellTop = margin + static_cast<int>(i / columns) * (pictureHeight + labelHeight + margin);
        // Pictures are centred in their cell; the halved tunnel view, 240 x 320, fills its height
        // exactly.
        const int left = cellLeft + (cellWidth - picture.width) / 2;
        const int top = cellTop + (pictureHeight - picture.height) / 2;
        paintIndexed(sheet, left, top, picture.width, picture.height, picture.pixels.data(), picture.width,
                     picture.palette);

        // The tunnel entry is the last one pushed, and its label names the table's full 480 x 640
        // size rather than the halved view's. Skipping five characters drops the "data/" prefix
        // from every name.
        const bool isTable = i + 1 == pictures.size();
        const std::string label = std::string(pictures[i].name + 5) + "  " +
                                  std::to_string(isTable ? 480 : picture.width) + "x" +
                                  std::to_string(isTable ? 640 : picture.height);
        // Centring uses textCells with a gap of 1 at scale 2, the spacing drawText keeps between
        // glyphs.
        const int labelLeft = cellLeft + (cellWidth - art::textCells(label.c_str(), 1) * 2) / 2;
        drawText(sheet, labelLeft, cellTop + pictureHeight + 6, label.c_str(), 2, 200);
    }
    return save(dir + "/contact_sheet.png", sheet);
}

bool writeIcon(const std::string &path)
{
    // The "P" of the end logo with its glow and the horizon under it: 40 x 64
    // pixels from the logo's left edge, centred in a 64 x 64 square whose
    // sides repeat the cut's edge columns, then every pixel doubled.
    const int cutLeft = 0, cutTop = 92, cutWidth = 40, side = 64, scale = 2;
    // (64 - 40) / 2 leaves 12 columns on each side of the cut.
    const int margin = (side - cutWidth) / 2;
    std::string error;
    if (!makeDirectoriesAbove(path, &error)) {
        fprintf(stderr, "pexavine-assets: %s\n", error.c_str());
        return false;
    }
    const Canvas logo = pictureCanvas(makeEndLogo());
    Canvas icon(side * scale, side * scale, 0, 0, 0);
    for (int y = 0; y < icon.height; y++)
        for (int x = 0; x < icon.width; x++) {
            // Clamping the column repeats the cut's edges: icon x 0 gives column max(0 - 12, 0) =
            // 0, and x 127 gives min(63 - 12, 39) = 39.
            const int column = std::min(std::max(x / scale - margin, 0), cutWidth - 1);
            // Logo rows 92 to 155 are read, each one filling two icon rows.
            const uint8_t *p = &logo.rgb[(size_t(cutTop + y / scale) * logo.width + cutLeft + column) * 3];
            icon.put(x, y, p[0], p[1], p[2]);
        }
    return save(path, icon);
}
