/*
 * Implements the picture helpers: palette writes with each channel clamped to 0..63, palette
 * gradients written through setColour, a xorshift32 generator, and value noise over a hashed
 * lattice that tiles. Rng::range and Rng::unit each call next, so every draw advances the one
 * shared state. tileNoise wraps lattice corners by the period, and tileFractal stacks tileNoise
 * layers.
 */
#include "tools/assets/art_util.h"

#include <cmath>

namespace art {

void Picture::setColour(int index, int r, int g, int b)
{
    // Entry index takes bytes 3*index..3*index+2 of the 768-byte palette, so index must be 0..255.
    palette[3 * index] = static_cast<uint8_t>(clampInt(r, 0, 63));
    palette[3 * index + 1] = static_cast<uint8_t>(clampInt(g, 0, 63));
    palette[3 * index + 2] = static_cast<uint8_t>(clampInt(b, 0, 63));
}

void gradient(Picture &picture, const std::vector<Stop> &stops)
{
    // Neighbouring stops share an index; the next segment rewrites it with k = 0, which gives
    // exactly that stop's colour.
    for (size_t s = 0; s + 1 < stops.size(); s++) {
        const Stop &a = stops[s];
        const Stop &b = stops[s + 1];
        const int span = b.index - a.index;
        for (int i = a.index; i <= b.index; i++) {
            const int k = i - a.index;
            // Integer interpolation, rounded to nearest.
            auto mix = [&](int from, int to) { return from + ((to - from) * k * 2 + span) / (2 * span); };
            // Two stops on one index give span 0; this skips the division and takes the later
            // stop's colour.
            if (span == 0)
                picture.setColour(i, b.r, b.g, b.b);
            else
                picture.setColour(i, mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
        }
    }
}

uint32_t Rng::next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int Rng::range(int n)
{
    return static_cast<int>(next() % static_cast<uint32_t>(n));
}

double Rng::unit()
{
    // The top 24 bits are scaled by 2^-24, giving [0, 1).
    return (next() >> 8) * (1.0 / 16777216.0);
}

namespace {

// Lattice value at integer point (i, j), wrapped by the period.
double lattice(int i, int j, int period, uint32_t seed)
{
    // Example: i = -1 with period 4 gives (-1 + 4) % 4 = 3, so negative points wrap too.
    i = ((i % period) + period) % period;
    j = ((j % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Dividing by 2^24 - 1 lets the value reach 1 exactly.
    return (h & 0xFFFFFF) * (1.0 / 16777215.0);
}

double smooth(double t)
{
    // Slope is zero at 0 and 1, so cells join without creases.
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

double tileNoise(double x, double y, int period, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int i = static_cast<int>(fx), j = static_cast<int>(fy);
    const double u = smooth(x - fx), v = smooth(y - fy);
    const double a = lattice(i, j, period, seed), b = lattice(i + 1, j, period, seed);
    const double c = lattice(i, j + 1, period, seed), d = lattice(i + 1, j + 1, period, seed);
    const double top = a + (b - a) * u, bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

double tileFractal(double x, double y, int period, int octaves, uint32_t seed)
{
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int o = 0; o < octaves; o++) {
        // Frequency and period double together, so each layer still repeats at the caller's
        // period.
        sum += weight * tileNoise(x, y, period, seed + 101u * o);
        total += weight;
        weight *= 0.5;
        x *= 2.0;
        y *= 2.0;
        period *= 2;
    }
    // Dividing by the summed weights keeps the result in 0..1.
    return sum / total;
}

} // namespace art
