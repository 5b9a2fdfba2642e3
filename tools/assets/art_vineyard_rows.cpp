// The vineyard itself: hedge rows of leaves and grapes running to the
// horizon, the vines' trunks beneath them and the soil of the paths, found
// by casting one ray per sample.
#include <cmath>

#include "tools/assets/art_vineyard.h"

namespace vineyard {

namespace {

// Foliage on a hedge face: two layers of overlapping leaves with lit upper
// edges and dark gaps, grape clusters hanging low. (u, v) run along the row
// and up, in metres; `light` is the face's share of sunlight.
Rgb hedgeFace(double u, double v, double light, double distance, uint32_t seed)
{
    const double detail = art::clampUnit(1.4 - distance / 14.0);
    const double scale = 10.0; // leaves per metre
    const Cells back = cells(u * scale, v * scale, seed);
    const Cells front = cells(u * scale + 0.5, v * scale + 0.37, seed + 3);
    // The leaf whose dome stands higher covers the other.
    const double domeBack = art::clampUnit(1.0 - back.d1 * 1.7);
    const double domeFront = art::clampUnit(1.0 - front.d1 * 1.9) * 1.1;
    const bool inFront = domeFront > domeBack;
    const Cells &leaf = inFront ? front : back;
    const double dome = inFront ? domeFront : domeBack;
    const double tone = hash01(leaf.ci, leaf.cj, seed + (inFront ? 9 : 7));
    Rgb c = mix({0.12, 0.27, 0.06}, {0.44, 0.58, 0.12}, tone);
    if (tone > 0.965)
        c = {0.66, 0.50, 0.14}; // an early autumn leaf
    // Each leaf is a dome lit from above, with a midrib; gaps are dark.
    const double edge = smoothStep(0.0, 0.1, leaf.d2 - leaf.d1);
    const double rib = smoothStep(0.05, 0.0, std::fabs(leaf.dx * 0.8 - leaf.dy * 0.6)) * dome;
    double shade = 0.5 + 0.5 * dome - 0.6 * leaf.dy;
    shade = shade * (0.5 + 0.5 * (inFront ? 1.0 : edge)) * (inFront ? 1.0 : 0.8) + 0.12 * rib;
    shade = 1.0 + (shade - 1.0) * detail;
    // Denser, darker foliage low down; the top catches the sun.
    shade *= 0.55 + 0.45 * smoothStep(0.3, 1.3, v);
    c = c * (shade * light);

    // Grape clusters: teardrops of berries hanging from about 0.85 m.
    const double slot = 0.5;
    const int k = static_cast<int>(std::floor(u / slot));
    if (hash01(k, 5, seed) < 0.55) {
        const double cu = (k + 0.5) * slot + 0.14 * (hash01(k, 6, seed) - 0.5);
        const double top = 0.88 - 0.1 * hash01(k, 7, seed);
        const double length = 0.26 + 0.1 * hash01(k, 8, seed);
        const double t = (top - v) / length;
        if (t > 0.0 && t < 1.0) {
            const double half = 0.1 * (1.0 - t * t) * (0.8 + 0.4 * hash01(k, 9, seed)) + 0.015;
            if (std::fabs(u - cu) < half) {
                const double berry = 0.042;
                const Cells b = cells((u - cu) / berry, v / berry, seed + 31);
                const double r = b.d1 / 0.55;
                if (r < 1.0) {
                    // A berry as a sphere: lit from the upper left, with a glint.
                    const double nz = std::sqrt(1.0 - r * r);
                    const double lit = art::clampUnit(0.25 + 0.6 * nz + 0.5 * (-b.dx - b.dy) / 0.55);
                    Rgb grape = mix({0.12, 0.04, 0.16}, {0.50, 0.30, 0.66}, lit);
                    const double gx = b.dx + 0.18, gy = b.dy + 0.2;
                    grape = grape + Rgb{0.45, 0.42, 0.5} * smoothStep(0.14, 0.04, std::sqrt(gx * gx + gy * gy));
                    c = mix(c, grape * (0.5 + 0.5 * light), 0.7 + 0.3 * detail);
                } else {
                    c = c * 0.4;
                }
            }
        }
    }
    return c;
}

// Bark of a vine trunk; `across` runs -1..1 over its width.
Rgb trunk(double across, double v, double light)
{
    const double grain = fractal(across * 2.0, v * 30.0, 3, 71);
    const double round = std::sqrt(art::clampUnit(1.0 - across * across));
    return mix(Rgb{0.16, 0.11, 0.08}, Rgb{0.50, 0.38, 0.28}, grain * (0.4 + 0.6 * round)) * light;
}

// The soil of the paths: clods, pebbles, a grassy strip, hedge shadows.
Rgb soil(double x, double z, double distance)
{
    const double detail = art::clampUnit(1.3 - distance / 18.0);
    const double clod = fractal(x * 3.0, z * 1.5, 5, 51);
    // Clods: small lumps lit on their upper left, crumbling into the rest.
    const Cells lump = cells(x * 11.0 + 0.6 * clod, z * 11.0, 56);
    const double lumpLit = art::clampUnit(0.5 - (lump.dx + lump.dy) * 1.1);
    const double crumb = fractal(x * 30.0, z * 30.0, 2, 57);
    const double relief = 0.85 + 0.25 * lumpLit + 0.2 * (crumb - 0.5) - 0.12 * smoothStep(0.08, 0.0, lump.d2 - lump.d1);
    Rgb c = mix({0.30, 0.19, 0.12}, {0.62, 0.44, 0.28}, clod) * (1.0 + (relief - 1.0) * detail);
    const Cells pebble = cells(x * 9.0, z * 9.0, 52);
    if (hash01(pebble.ci, pebble.cj, 53) < 0.12 && pebble.d1 < 0.16) {
        const double lit = art::clampUnit(0.5 - (pebble.dx + pebble.dy) * 3.0);
        c = mix(c, mix(Rgb{0.36, 0.30, 0.26}, Rgb{0.72, 0.64, 0.56}, lit), detail * smoothStep(0.16, 0.1, pebble.d1));
    }
    // Grass down the middle of each path.
    const double across = x - ROW_SPACING * std::floor(x / ROW_SPACING); // 0 at a hedge centre
    const double middle = std::fabs(across - ROW_SPACING * 0.5);
    const double grass = smoothStep(0.38, 0.12, middle + 0.3 * (fractal(x * 4.0, z * 2.0, 3, 54) - 0.5));
    if (grass > 0.0) {
        const double blade = smoothStep(0.3, 0.75, fractal(x * 80.0, z * 5.0, 3, 55));
        const Rgb green = mix(Rgb{0.10, 0.18, 0.04}, Rgb{0.58, 0.66, 0.22}, 0.5 + (blade - 0.5) * (0.3 + 0.7 * detail));
        c = mix(c, green, grass * smoothStep(0.2, 0.5, blade + grass * 0.5));
    }
    // Long evening shadows to the right of each hedge.
    const double fromHedge = across - HEDGE_HALF;
    const double shadow = smoothStep(0.9, 0.5, fromHedge) * smoothStep(-0.05, 0.05, fromHedge);
    return c * (1.0 - 0.45 * shadow) * 1.05;
}

// Height of a hedge's ragged top, and of the canopy's underside, along
// hedge `row` at depth z.
double hedgeTop(double z, int row) { return HEDGE_HEIGHT + 0.16 * (fractal(z * 3.0, row * 3.7, 3, 61) - 0.5); }
double canopyBottom(double z, int row) { return 0.42 + 0.12 * fractal(z * 4.0, row * 2.9, 2, 62); }

const double TRUNK_SPACING = 1.25, TRUNK_HALF = 0.045;

} // namespace

// One ray through the vineyard. dx, dy: the ray's slope across and down
// per metre of depth.
Rgb groundColour(double dx, double dy)
{
    const double eyeX = ROW_SPACING * 0.5; // hedge centres at multiples of ROW_SPACING
    const double groundT = EYE_HEIGHT / dy;
    double t = groundT;
    enum { GROUND, SIDE, TOP, TRUNK, UNDER } hit = GROUND;
    int row = 0;
    double across = 0.0;
    if (dx != 0.0) {
        const double dir = dx > 0.0 ? 1.0 : -1.0;
        for (int n = 0; n < 400; n++) {
            // Hedge n counted outwards from the eye on the ray's side.
            const double centre = eyeX + dir * (n * ROW_SPACING + ROW_SPACING * 0.5);
            row = static_cast<int>(std::floor(centre / ROW_SPACING + 0.5));
            const double nearT = (centre - dir * HEDGE_HALF - eyeX) / dx;
            const double farT = (centre + dir * HEDGE_HALF - eyeX) / dx;
            if (nearT >= groundT)
                break;
            const double nearY = EYE_HEIGHT - dy * nearT;
            if (nearY <= hedgeTop(nearT, row)) {
                if (nearY >= canopyBottom(nearT, row)) {
                    t = nearT;
                    hit = SIDE;
                    break;
                }
                // Beneath the canopy: a trunk, or the shaded ground under it.
                const double zt = nearT - TRUNK_SPACING * std::floor(nearT / TRUNK_SPACING + 0.5);
                if (std::fabs(zt) < TRUNK_HALF) {
                    t = nearT;
                    hit = TRUNK;
                    across = zt / TRUNK_HALF;
                    break;
                }
                if (groundT <= farT) {
                    hit = UNDER;
                    break;
                }
                continue;
            }
            // Coming down onto the top between the near and far side.
            double topT = (EYE_HEIGHT - HEDGE_HEIGHT) / dy;
            topT = (EYE_HEIGHT - hedgeTop(topT, row)) / dy;
            if (topT <= farT) {
                t = topT;
                hit = TOP;
                across = (eyeX + dx * topT - centre) / HEDGE_HALF;
                break;
            }
        }
    }
    const double x = eyeX + dx * t, z = t, y = EYE_HEIGHT - dy * t;
    // Faces turned to the left catch the low sun.
    const double light = dx > 0.0 ? 1.05 : 0.62;
    const uint32_t seed = static_cast<uint32_t>(row * 7 + 1000);
    Rgb c;
    switch (hit) {
    case SIDE:
        c = hedgeFace(z, y, light, t, seed);
        break;
    case TOP:
        c = hedgeFace(z, 3.0 + across * 0.5, 1.15, t, seed + 500) + Rgb{0.10, 0.07, 0.0};
        break;
    case TRUNK:
        c = trunk(across, y, light);
        break;
    case UNDER:
        c = soil(x, z, t) * 0.35;
        break;
    case GROUND:
        c = soil(x, z, t);
        break;
    }
    // Warm light over everything, haze with distance.
    c = times(c, {1.08, 0.98, 0.86});
    return mix(c, HAZE, art::clampUnit(1.0 - fixedmath::expNeg(t / 70.0)) * 0.95);
}

} // namespace vineyard
