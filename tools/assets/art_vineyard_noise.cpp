// Lattice hashes and scattered cells, the vineyard's own noise.
#include <cmath>

#include "tools/assets/art_vineyard.h"

namespace vineyard {

// Hash of an integer lattice point to 0..1.
double hash01(int i, int j, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(i) * 0x8DA6B343u ^ static_cast<uint32_t>(j) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits are scaled by 2^-24, so the result lies in [0, 1).
    return (h & 0xFFFFFF) * (1.0 / 16777216.0);
}

Cells cells(double x, double y, uint32_t seed)
{
    const int i0 = static_cast<int>(std::floor(x)), j0 = static_cast<int>(std::floor(y));
    // The starting 9.0 is larger than any distance found in the 3×3 block below.
    Cells c{9.0, 9.0, 0.0, 0.0, 0, 0};
    for (int j = j0 - 1; j <= j0 + 1; j++)
        for (int i = i0 - 1; i <= i0 + 1; i++) {
            // Each cell's point stays 0.15..0.85 inside its cell, so the 3×3 block around (x, y)
            // contains the nearest points.
            const double px = i + 0.15 + 0.7 * hash01(i, j, seed);
            const double py = j + 0.15 + 0.7 * hash01(i, j, seed + 1);
            const double d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
            // A new nearest pushes the old nearest down to second.
            if (d < c.d1) {
                c.d2 = c.d1;
                c.d1 = d;
                c.dx = x - px;
                c.dy = y - py;
                c.ci = i;
                c.cj = j;
            } else if (d < c.d2) {
                c.d2 = d;
            }
        }
    return c;
}

} // namespace vineyard
