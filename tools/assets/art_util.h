// Small deterministic helpers for making pictures in code. Only +, -, *, /
// and sqrt on doubles (exactly rounded everywhere) and integer arithmetic
// are used, so the results are the same bytes on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/common/fixed_maths.h"

namespace art {

// An 8-bit picture with a palette of 6-bit red, green, blue intensities.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height indices, row by row
    std::vector<uint8_t> palette; // 768 bytes, each 0..63

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0), palette(768, 0) {}
    uint8_t &at(int x, int y) { return pixels[size_t(y) * width + x]; }
    void setColour(int index, int r, int g, int b);
};

// A colour stop of a palette gradient: index and 6-bit red, green, blue.
struct Stop {
    int index, r, g, b;
};

// Fills palette entries from the first stop's index to the last stop's by
// linear interpolation between neighbouring stops.
void gradient(Picture &picture, const std::vector<Stop> &stops);

// xorshift32: a small generator whose sequence is fixed by its seed.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    int range(int n);   // 0..n-1
    double unit();      // [0, 1)
};

// Smooth value noise in 0..1 that tiles with the given integer period
// (in lattice cells) in both directions.
double tileNoise(double x, double y, int period, uint32_t seed);

// Sum of `octaves` noise layers, each twice the frequency and half the
// weight of the one before; tiles with `period` like tileNoise. 0..1.
double tileFractal(double x, double y, int period, int octaves, uint32_t seed);

// Clamps to lo..hi.
inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

} // namespace art
