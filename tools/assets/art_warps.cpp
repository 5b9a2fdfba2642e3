// The warp scenes' textures: an ornamental mosaic tile for the warped grid
// and a sheet of flames for the fire ball. Both repeat seamlessly, since
// the scenes wrap their coordinates.
#include <cmath>

#include "tools/assets/art.h"

namespace {

// ---------------------------------------------------------------------------
// The mosaic tile: a 64-pixel motif repeated 2 x 2, an eight-pointed star
// inside a band, small flowers where four motifs meet, and pillow-shaped
// tesserae between them. The palette is one continuous ramp, from the
// grout's near-black through the blues of the tesserae, the ivory band and
// the gold star to the red of the star's heart, and every part of the motif
// is shaded within its stretch of it: magnified by the warp, neighbouring
// texels stay close in colour and the picture stays smooth.

constexpr int MOTIF = 64;

// Stretches of the palette ramp that each part of the motif uses.
constexpr int GROUT = 4;
constexpr int TESSERA_LOW = 24, TESSERA_HIGH = 96;
constexpr int BAND_EDGE = 108, BAND_CREST = 128;
constexpr int STAR_FOOT = 138, STAR_TOP = 206;
constexpr int HEART_LOW = 212, HEART_HIGH = 252;

// Distance-like value of an eight-pointed star made of two squares,
// negative inside. The max-norm gives mitred, bevelled slopes.
double starDistance(double x, double y, double size)
{
    const double square = std::fmax(std::fabs(x), std::fabs(y)) - size;
    const double diamond = std::fmax(std::fabs(x + y), std::fabs(x - y)) * (1.0 / std::sqrt(2.0)) - size;
    return std::fmin(square, diamond);
}

// A flower of eight petals around the motif's nearest corner, negative inside.
double flowerDistance(double x, double y)
{
    const double cx = MOTIF / 2.0 - std::fabs(x), cy = MOTIF / 2.0 - std::fabs(y);
    const double r = std::sqrt(cx * cx + cy * cy);
    const double petals = fixedmath::cosTurns(8.0 * fixedmath::angleTurns(cx, cy));
    return r - (11.0 + 3.0 * petals);
}

// How much a slope of `shape` at (x, y) faces a light from the top left:
// -1 away from it, +1 towards it.
template <typename Shape>
double facingLight(Shape shape, double x, double y)
{
    const double e = 0.35;
    const double gx = (shape(x + e, y) - shape(x - e, y)) / (2 * e);
    const double gy = (shape(x, y + e) - shape(x, y - e)) / (2 * e);
    // The surface rises against the gradient, so a slope whose distance
    // grows towards the bottom right faces the top left.
    return art::clampUnit(0.5 + 0.5 * 0.7071 * (gx + gy)) * 2.0 - 1.0;
}

double smoothStep(double t)
{
    t = art::clampUnit(t);
    return t * t * (3.0 - 2.0 * t);
}

int between(int low, int high, double t)
{
    return low + static_cast<int>(art::clampUnit(t) * (high - low) + 0.5);
}

// The ramp index of texel (x, y) of the 128 x 128 tile.
int mosaicTexel(int x, int y)
{
    const double mx = (x % MOTIF) - MOTIF / 2.0 + 0.5;
    const double my = (y % MOTIF) - MOTIF / 2.0 + 0.5;
    const auto star = [](double px, double py) { return starDistance(px, py, 17.0); };
    const auto flower = [](double px, double py) { return flowerDistance(px, py); };

    const double inStar = star(mx, my);
    if (inStar < 0.0) {
        // Bevelled gold lit from the top left, a small red star at its heart.
        const double heart = starDistance(mx, my, 6.5);
        if (heart < 0.0)
            return between(HEART_LOW, HEART_HIGH, smoothStep(-heart / 4.0));
        const double height = smoothStep(-inStar / 4.0);
        const double slope = 0.05 + 0.475 * (facingLight(star, mx, my) + 1.0);
        const double top = 0.55 + 0.45 * smoothStep(1.0 - heart / 2.5);
        return between(STAR_FOOT, STAR_TOP, slope + (top - slope) * height);
    }

    const double band = std::fabs(starDistance(mx, my, 20.5)) / 2.5;
    if (band < 1.0)
        return between(BAND_EDGE, BAND_CREST, 1.0 - band * band);

    const double inFlower = flower(mx, my);
    if (inFlower < 0.0) {
        const double height = smoothStep(-inFlower / 5.0);
        return between(STAR_FOOT, STAR_TOP, 0.25 + 0.75 * height);
    }
    if (inFlower < 1.5)
        return between(BAND_EDGE, BAND_CREST, 1.0 - inFlower / 1.5);

    // Tesserae of 8 x 8: pillows in their own shade, grout between them.
    const int tx = (x / 8) & 15, ty = (y / 8) & 15;
    art::Rng rng(static_cast<uint32_t>(ty * 16 + tx + 1) * 2654435761u);
    const double shade = 0.55 + 0.3 * rng.unit() + 0.3 * (art::tileNoise(x / 32.0, y / 32.0, 4, 3) - 0.5);
    const double px = ((x & 7) + 0.5) / 4.0 - 1.0, py = ((y & 7) + 0.5) / 4.0 - 1.0;
    const double pillow = (1.0 - px * px * px * px) * (1.0 - py * py * py * py);
    const double lit = pillow * (1.0 - 0.25 * (px + py));
    return GROUT + static_cast<int>(art::clampUnit(lit * shade) * (TESSERA_HIGH - GROUT) + 0.5);
}


// ---------------------------------------------------------------------------
// The flames: value noise stretched upwards, on a lattice that repeats
// every `columns` cells across and `rows` cells down, so a 256 x 256 sheet
// of it tiles while its features stay taller than they are wide.

double flameLattice(int i, int j, int columns, int rows, uint32_t seed)
{
    i = ((i % columns) + columns) % columns;
    j = ((j % rows) + rows) % rows;
    uint32_t h = static_cast<uint32_t>(i) * 0x27D4EB2Du + static_cast<uint32_t>(j) * 0x165667B1u + seed * 0x9E3779B9u;
    h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) * (1.0 / 16777215.0);
}

double flameNoise(double x, double y, int columns, int rows, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int i = static_cast<int>(fx), j = static_cast<int>(fy);
    const double u = smoothStep(x - fx), v = smoothStep(y - fy);
    const double a = flameLattice(i, j, columns, rows, seed), b = flameLattice(i + 1, j, columns, rows, seed);
    const double c = flameLattice(i, j + 1, columns, rows, seed), d = flameLattice(i + 1, j + 1, columns, rows, seed);
    const double top = a + (b - a) * u, bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

// Octaves of flame noise, each twice as fine and half as strong; 0..1.
// x and y are in units of the whole sheet (0..1 across it).
double flameFractal(double x, double y, int columns, int rows, int octaves, uint32_t seed)
{
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int o = 0; o < octaves; o++) {
        sum += weight * flameNoise(x * columns, y * rows, columns, rows, seed + 131u * o);
        total += weight;
        weight *= 0.5;
        columns *= 2;
        rows *= 2;
    }
    return sum / total;
}

} // namespace

art::Picture makeKrid4()
{
    art::Picture p(128, 128);
    art::gradient(p, {{0, 0, 0, 3},
                      {GROUT, 1, 1, 6},
                      {TESSERA_LOW + 16, 3, 10, 30},
                      {TESSERA_HIGH - 12, 12, 30, 56},
                      {TESSERA_HIGH, 22, 40, 60},
                      {BAND_EDGE, 40, 50, 60},
                      {BAND_CREST, 60, 60, 54},
                      {STAR_FOOT, 34, 20, 6},
                      {STAR_FOOT + 30, 54, 36, 6},
                      {STAR_TOP, 63, 60, 32},
                      {HEART_LOW, 62, 44, 18},
                      {HEART_LOW + 20, 58, 18, 10},
                      {255, 40, 4, 8}});
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            p.at(x, y) = static_cast<uint8_t>(mosaicTexel(x, y));
    return p;
}

art::Picture makeLentfire()
{
    art::Picture p(256, 256);
    // Black through deep red, orange and yellow to a pale white-hot core.
    art::gradient(p, {{0, 0, 0, 0},
                      {40, 16, 0, 0},
                      {90, 42, 6, 0},
                      {140, 62, 22, 0},
                      {190, 63, 42, 4},
                      {230, 63, 56, 20},
                      {255, 63, 62, 46}});
    for (int y = 0; y < 256; y++) {
        for (int x = 0; x < 256; x++) {
            const double fx = x / 256.0, fy = y / 256.0;
            // Tongues sway sideways as they rise; a finer flicker breaks them up.
            const double sway = flameFractal(fx, fy, 3, 2, 3, 11) - 0.5;
            const double body = flameFractal(fx + 0.15 * sway, fy, 9, 4, 5, 23);
            const double flicker = flameFractal(fx, fy, 16, 6, 3, 41);
            const double heat = smoothStep((body - 0.3) / 0.38) * (0.7 + 0.6 * flicker);
            p.at(x, y) = static_cast<uint8_t>(art::clampInt(static_cast<int>(heat * 255.0 + 0.5), 0, 255));
        }
    }
    return p;
}
