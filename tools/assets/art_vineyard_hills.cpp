// Behind the vineyard: the far mountains, lit on their spurs, and the near
// hill with its fields, its village and its cypresses.
#include <cmath>

#include "tools/assets/art_vineyard.h"

namespace vineyard {

double farRidge(double x) { return 112.0 - 40.0 * fractal(x / 60.0, 3.5, 6, 21) + 6.0 * (x / WIDTH); }
double nearRidge(double x)
{
    return 127.0 - 16.0 * fractal(x / 90.0, 7.5, 4, 22) - 10.0 * fixedmath::expNeg((x - 196.0) * (x - 196.0) / 900.0);
}

namespace {

// Ridged height of the mountain face: sharp spurs running down from the crest.
double mountainHeight(double x, double y)
{
    const double n = fractal(x / 16.0 + y / 40.0, y / 11.0, 5, 23);
    return 1.0 - std::fabs(2.0 * n - 1.0);
}

} // namespace

Rgb mountainColour(double x, double y)
{
    const double top = farRidge(x);
    // Light from the low sun on the left: the face's slope across and down.
    const double h = mountainHeight(x, y);
    const double sx = mountainHeight(x - 0.7, y) - mountainHeight(x + 0.7, y);
    const double sy = mountainHeight(x, y - 0.7) - mountainHeight(x, y + 0.7);
    const double lit = art::clampUnit(0.5 + 4.0 * sx + 2.0 * sy);
    const double depth = art::clampUnit((y - top) / 36.0);
    Rgb c = mix({0.22, 0.22, 0.42}, {0.74, 0.52, 0.50}, lit * (0.7 + 0.3 * h));
    c = c + Rgb{0.6, 0.35, 0.15} * art::clampUnit(1.0 - (y - top) / 2.5); // sunlit crest
    return mix(c, HAZE, 0.2 + 0.45 * depth);
}

// The hill in front of the mountains: fields, cypresses and a village.
Rgb hillColour(double x, double y)
{
    const double top = nearRidge(x);
    const double below = y - top;
    // Fields in strips across the slope.
    const double strip = fractal(x / 40.0 + below / 9.0, below / 3.0, 3, 31);
    const int field = static_cast<int>(strip * 5.0);
    const Rgb fields[5] = {{0.42, 0.48, 0.20}, {0.60, 0.55, 0.24}, {0.35, 0.42, 0.22},
                           {0.68, 0.58, 0.30}, {0.46, 0.50, 0.26}};
    Rgb c = fields[field > 4 ? 4 : field];
    c = c * (0.8 + 0.35 * fractal(x / 3.0, y / 2.0, 3, 32));
    c = mix(c, {0.86, 0.62, 0.36}, 0.45 * art::clampUnit(1.0 - below / 4.0));

    return mix(c, HAZE, 0.22);
}

// What stands on the hill, drawn over the ridges too: a village and cypresses.
bool hillObject(double x, double y, Rgb *out)
{
    Rgb c = {0.0, 0.0, 0.0};
    bool hit = false;
    // A village on the hump of the hill: white walls, terracotta roofs.
    const double vx = x - 196.0;
    if (vx > -24.0 && vx < 26.0) {
        const int house = static_cast<int>(std::floor((vx + 24.0) / 5.0));
        const double hx = (vx + 24.0) - house * 5.0;
        const double h = 3.5 + 3.0 * hash01(house, 0, 41);
        const double ground = nearRidge(172.0 + house * 5.0 + 2.6) + 4.0 + 4.0 * hash01(house, 1, 41);
        const double roof = ground - h;
        if (hx > 0.6 && hx < 4.6 && y > roof - 1.6 && y < ground) {
            if (y < roof) {
                // Pitched roof: lit on the sun's side.
                const double pitch = std::fabs(hx - 2.6);
                if (roof - y < 1.8 - pitch * 0.8) {
                    c = hx < 2.6 ? Rgb{0.86, 0.42, 0.22} : Rgb{0.55, 0.25, 0.16};
                    hit = true;
                }
            } else {
                c = hx < 2.0 ? Rgb{0.96, 0.86, 0.72} : Rgb{0.74, 0.64, 0.58};
                hit = true;
                // Windows.
                const double wy = y - roof;
                if (wy > 1.0 && wy < 2.0 && ((hx > 1.2 && hx < 1.8) || (hx > 3.2 && hx < 3.8)))
                    c = {0.25, 0.18, 0.16};
            }
        }
        // A bell tower.
        const double towerFoot = nearRidge(200.5) + 4.0;
        if (vx > 3.0 && vx < 6.0 && y > towerFoot - 14.0 && y < towerFoot) {
            c = vx < 4.4 ? Rgb{0.95, 0.82, 0.66} : Rgb{0.70, 0.58, 0.52};
            if (y > towerFoot - 12.5 && y < towerFoot - 10.5 && vx > 4.0 && vx < 5.0)
                c = {0.20, 0.14, 0.12}; // the belfry opening
            hit = true;
        }
        const double spire = y - (towerFoot - 18.0);
        if (spire > 0.0 && spire <= 4.0 && std::fabs(vx - 4.5) < spire * 0.45 + 0.1) {
            c = vx < 4.5 ? Rgb{0.86, 0.42, 0.22} : Rgb{0.55, 0.25, 0.16};
            hit = true;
        }
    }

    // Cypresses: tall dark flames standing on the slope.
    for (int k = 0; k < 9; k++) {
        const double cx = 12.0 + k * 26.0 + 12.0 * hash01(k, 2, 42);
        if (cx > 168.0 && cx < 226.0)
            continue;
        const double base = nearRidge(cx) + 4.0 + 3.0 * hash01(k, 3, 42);
        const double height = 15.0 + 8.0 * hash01(k, 4, 42);
        const double t = (base - y) / height; // 0 at the foot, 1 at the tip
        if (t < 0.0 || t > 1.0)
            continue;
        const double half = 4.4 * std::sqrt(t * (1.0 - t)) * (1.2 - 0.6 * t) + 0.3;
        const double dx = x - cx;
        if (std::fabs(dx) < half) {
            const double leaf = fractal(x / 1.0, y / 1.4, 3, 43);
            c = mix({0.07, 0.14, 0.08}, {0.30, 0.34, 0.14}, art::clampUnit(-dx / half * 0.5 + 0.3 + 0.4 * leaf));
            hit = true;
        }
    }
    if (hit)
        *out = mix(c, HAZE, 0.22);
    return hit;
}

} // namespace vineyard
