// The evening sky over the vineyard: a gradient to the horizon, the low
// sun with its glow, and streaks of cloud lit from beneath.
#include <cmath>

#include "tools/assets/art_vineyard.h"

namespace vineyard {

Rgb skyColour(double x, double y)
{
    const double v = y / HORIZON;
    Rgb sky;
    if (v < 0.45)
        sky = mix({0.09, 0.13, 0.36}, {0.33, 0.45, 0.74}, v / 0.45);
    else if (v < 0.8)
        sky = mix({0.33, 0.45, 0.74}, {0.90, 0.74, 0.62}, (v - 0.45) / 0.35);
    else
        sky = mix({0.90, 0.74, 0.62}, {1.0, 0.64, 0.38}, art::clampUnit((v - 0.8) / 0.2));

    // The low sun, its glow and its disc.
    const double d = std::sqrt((x - SUN_X) * (x - SUN_X) + (y - SUN_Y) * (y - SUN_Y));
    sky = sky + Rgb{1.0, 0.70, 0.35} * (0.55 * fixedmath::expNeg(d / 38.0));
    sky = sky + Rgb{1.0, 0.90, 0.60} * (0.6 * fixedmath::expNeg(d / 10.0));
    if (d < 10.5)
        sky = mix(sky, {1.0, 0.98, 0.86}, smoothStep(10.5, 9.0, d));

    // Streaks of cloud, lit from beneath by the sun on their near side.
    const double band = smoothStep(8.0, 30.0, y) * smoothStep(100.0, 60.0, y);
    const double n = fractal(x / 58.0, y / 9.0, 6, 11);
    const double cover = smoothStep(0.50, 0.66, n) * band;
    if (cover > 0.0) {
        const double lit = art::clampUnit(1.1 - d / 170.0) * (0.55 + 0.45 * fractal(x / 14.0, y / 5.0, 3, 12));
        const double under = smoothStep(0.55, 0.75, fractal(x / 58.0, (y + 2.5) / 9.0, 6, 11));
        Rgb cloud = mix({0.42, 0.33, 0.50}, {1.0, 0.76, 0.55}, lit);
        cloud = mix(cloud, {0.30, 0.24, 0.40}, 0.45 * under * (1.0 - lit));
        sky = mix(sky, cloud, cover);
    }
    return sky;
}

} // namespace vineyard
