// The vineyard at sunset the lens wanders over, drawn in full colour in
// 6-bit units before it gets its palette: the colour type and noise the
// parts share, the view, and what each part draws. The parts are the sky
// (art_vineyard_sky.cpp), the mountains and the hill with its village
// (art_vineyard_hills.cpp), the hedge rows and the ground between them
// (art_vineyard_rows.cpp); the palette comes from art_vineyard_palette.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/screen_geometry.h"
#include "tools/assets/art_util.h"

namespace vineyard {

constexpr int WIDTH = SCREEN_WIDTH, HEIGHT = SCREEN_HEIGHT;

struct Rgb {
    double r, g, b;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb mix(Rgb a, Rgb b, double t) { return a * (1.0 - t) + b * t; }
inline Rgb times(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline double smoothStep(double a, double b, double x)
{
    const double t = art::clampUnit((x - a) / (b - a));
    return t * t * (3.0 - 2.0 * t);
}

// Hash of an integer lattice point to 0..1.
double hash01(int i, int j, uint32_t seed);

// Large period: the noise need not tile here.
inline double fractal(double x, double y, int octaves, uint32_t seed)
{
    return art::tileFractal(x, y, 4096, octaves, seed);
}

// Scattered cells: the nearest and second nearest of one jittered point per
// unit cell, and the nearest cell's coordinates.
struct Cells {
    double d1, d2, dx, dy;
    int ci, cj;
};
Cells cells(double x, double y, uint32_t seed);

// Camera: focal length in pixels, the horizon row, the vanishing column.
constexpr double FOCAL = 160.0, HORIZON = 134.0, VANISH_X = 150.0;
constexpr double EYE_HEIGHT = 1.75;
// Hedge rows run straight away from the eye, ROW_SPACING apart, the eye in
// the middle of a path between two of them.
constexpr double ROW_SPACING = 2.5, HEDGE_HALF = 0.42, HEDGE_HEIGHT = 1.3;
constexpr double SUN_X = 64.0, SUN_Y = 72.0;

constexpr Rgb HAZE = {0.98, 0.72, 0.50};

// Above the horizon, at picture point (x, y): clouds, the low sun.
Rgb skyColour(double x, double y);

// Ridge lines, in rows: the far mountains and the near hill.
double farRidge(double x);
double nearRidge(double x);
Rgb mountainColour(double x, double y);
Rgb hillColour(double x, double y);
// A village or a cypress at (x, y), drawn over the ridges too: true and its
// colour in *out, or false.
bool hillObject(double x, double y, Rgb *out);

// One ray through the hedge rows below the horizon. dx, dy: the ray's slope
// across and down per metre of depth.
Rgb groundColour(double dx, double dy);

// Median cut of the samples down to `colours` colours.
std::vector<Rgb> medianCut(std::vector<Rgb> samples, int colours);
// Index of the palette entry nearest c, by weighted distance.
int nearest(const std::vector<Rgb> &palette, const Rgb &c);
inline double luminance(const Rgb &c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

} // namespace vineyard
