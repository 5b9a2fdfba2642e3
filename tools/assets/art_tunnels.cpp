// The tunnel scenes' art: two 256 x 256 textures that tile in both
// directions, and the tunnel table that maps them onto the walls of a tube
// seen end-on. Texture columns run around the tube, texture rows along it.
#include <cmath>

#include "tools/assets/art.h"

namespace {

const int SIZE = 256;

// Maps a brightness 0..1 onto palette indices first..last.
uint8_t shade(double v, int first, int last)
{
    return static_cast<uint8_t>(art::clampInt(first + static_cast<int>(v * (last - first) + 0.5), first, last));
}

} // namespace

// Riveted hull plates for the double tunnel: eight plates around the tube
// and four along it, bevelled, grained, with a glowing seam ring between
// plate rows. The palette runs from black through deep blue and teal to
// amber and a white-hot end, so the swapped-channel palette of the scene
// turns the amber to violet rather than leaving it alone.
art::Picture makeBotto1()
{
    art::Picture p(SIZE, SIZE);
    art::gradient(p, {{0, 0, 0, 0},
                      {40, 2, 4, 12},
                      {100, 6, 20, 30},
                      {150, 18, 36, 38},
                      {200, 52, 38, 14},
                      {235, 63, 54, 30},
                      {255, 63, 63, 56}});

    const int plateW = 32, plateH = 32;
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            const int px = x / plateW, py = y / plateH;
            const double u = (x % plateW + 0.5) / plateW; // 0..1 across the plate
            const double v = (y % plateH + 0.5) / plateH; // 0..1 along the plate
            // Each plate a slightly different tone.
            art::Rng rng(static_cast<uint32_t>(1 + px * 17 + py * 131));
            const double tone = 0.36 + 0.24 * rng.unit();

            // Bevel: lit on the leading edges, shaded on the trailing ones.
            const double ex = u * plateW, ey = v * plateH;               // from the leading edges
            const double fx = (1.0 - u) * plateW, fy = (1.0 - v) * plateH; // from the trailing edges
            // Each plate lit more at its leading edge, so rows of plates
            // read as rings passing by.
            double level = tone + 0.16 * (0.5 - v);
            const double bevel = 3.0;
            if (ex < bevel || ey < bevel)
                level += 0.22 * (1.0 - std::fmin(ex, ey) / bevel);
            if (fx < bevel || fy < bevel)
                level -= 0.25 * (1.0 - std::fmin(fx, fy) / bevel);

            // A shallow panel line across the middle of each plate.
            const double mid = std::fabs(ey - plateH * 0.5);
            if (mid < 1.5)
                level -= 0.12 * (1.5 - mid);

            // Grain: fine noise that tiles with the texture.
            level += 0.10 * (art::tileFractal(x / 16.0, y / 16.0, 16, 3, 7) - 0.5);

            // Rivets near each corner: a dome lit from the leading side.
            for (int c = 0; c < 4; c++) {
                const double cx = (c & 1) ? plateW - 5.5 : 5.5;
                const double cy = (c & 2) ? plateH - 5.5 : 5.5;
                const double dx = ex - cx, dy = ey - cy;
                const double r2 = dx * dx + dy * dy;
                if (r2 < 6.25) {
                    const double h = std::sqrt(6.25 - r2) / 2.5;
                    level = 0.35 + 0.35 * h - 0.12 * (dx + dy) / 2.5;
                }
            }

            // The seam between plate rows glows: a ring of light down the tube.
            const double seam = (py & 1) ? fy : ey;
            double glow = 0.0;
            if (seam < 4.0)
                glow = 1.0 - seam / 4.0;
            level = level * (1.0 - glow) + glow * (0.85 + 0.15 * glow);

            // Grooves between the plates stay dark.
            if (ex < 1.0 || fx < 1.0)
                level = std::fmin(level, 0.12);

            p.at(x, y) = shade(art::clampUnit(level), 1, 255);
        }
    return p;
}

// A glowing tube for the quadruple tunnel: a checker of pillowed tiles,
// eight around and eight along, violet and rose in turn, framed by gold
// lines of light. Rings and spokes this regular keep four tunnels added
// together readable. One gradient from black through violet and rose to
// gold and white: dark tiles low, light tiles in the middle, lines on top.
art::Picture makeTub2()
{
    art::Picture p(SIZE, SIZE);
    art::gradient(p, {{0, 0, 0, 0},
                      {30, 4, 0, 12},
                      {90, 24, 8, 44},
                      {130, 44, 10, 40},
                      {175, 62, 28, 30},
                      {215, 63, 48, 10},
                      {255, 63, 63, 52}});

    const int tile = 32;
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            const int tx = x / tile, ty = y / tile;
            const double u = (x % tile + 0.5) / tile - 0.5; // -0.5..0.5 across the tile
            const double v = (y % tile + 0.5) / tile - 0.5;
            // Pillow: brightest at the tile's centre, falling off to its rim.
            const double rim = std::fmax(std::fabs(u), std::fabs(v)) * 2.0; // 0 centre, 1 edge
            const double pillow = 1.0 - rim * rim;
            const double grain = art::tileFractal(x / 32.0, y / 32.0, 8, 3, 31) - 0.5;
            const bool light = ((tx + ty) & 1) != 0;
            double level = light ? 0.36 + 0.30 * pillow : 0.08 + 0.26 * pillow;
            level += 0.08 * grain;
            // Lines of light between the tiles; the rings along the tube
            // brighter than the spokes around it.
            const double ring = (0.5 - std::fabs(v)) * tile;  // texels to the nearest ring line
            const double spoke = (0.5 - std::fabs(u)) * tile; // texels to the nearest spoke line
            const double ringGlow = std::fmax(0.0, 1.0 - ring / 3.0);
            const double spokeGlow = 0.8 * std::fmax(0.0, 1.0 - spoke / 2.0);
            const double glow = std::fmax(ringGlow, spokeGlow);
            level = level * (1.0 - glow) + glow * (0.8 + 0.2 * glow);
            p.at(x, y) = shade(art::clampUnit(level), 1, 255);
        }
    return p;
}

// The tube seen end-on around the field's centre: the texture column from
// the angle (a full turn is the texture's width), the texture row from the
// inverse of the distance, so rows crowd together towards the far end. The
// distance is softened near the centre, which keeps the far end from
// dissolving into noise and needs no special case at the centre itself.
std::vector<uint8_t> makeTunnelTable()
{
    const int columns = 480, rows = 640;
    const double depth = 6144.0; // texture rows times pixels of distance
    const double softening = 28.0;
    std::vector<uint8_t> table(static_cast<size_t>(columns) * rows * 2);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            const double dx = c - 240.0, dy = r - 320.0;
            const double distance = std::sqrt(dx * dx + dy * dy + softening * softening);
            const int column = static_cast<int>(std::floor(fixedmath::angleTurns(dx, dy) * SIZE)) & 255;
            const int row = static_cast<int>(depth / distance) & 255;
            const size_t at = (static_cast<size_t>(r) * columns + c) * 2;
            table[at] = static_cast<uint8_t>(column);
            table[at + 1] = static_cast<uint8_t>(row);
        }
    return table;
}
