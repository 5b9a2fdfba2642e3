// The lens scene's pictures: the circular lens mask, and a vineyard at
// sunset for the lens to wander over. The vineyard is ray-cast in full colour
// (hedge rows running to the horizon, leaves, grape clusters, soil, a hill
// village, mountains, clouds and the low sun), supersampled, and then given
// a 255-colour palette of its own by median cut, so the lens finds fine
// detail everywhere and the gradients stay smooth.
#include <algorithm>
#include <cmath>

#include "tools/assets/art.h"

namespace {

const int WIDTH = 240, HEIGHT = 320;
const int SUPERSAMPLE = 3; // samples per pixel along each axis

struct Rgb {
    double r, g, b;
};

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb mix(Rgb a, Rgb b, double t) { return a * (1.0 - t) + b * t; }
Rgb times(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

double smoothStep(double a, double b, double x)
{
    const double t = art::clampUnit((x - a) / (b - a));
    return t * t * (3.0 - 2.0 * t);
}

// Hash of an integer lattice point to 0..1.
double hash01(int i, int j, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(i) * 0x8DA6B343u ^ static_cast<uint32_t>(j) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) * (1.0 / 16777216.0);
}

// Large period: the noise need not tile here.
double fractal(double x, double y, int octaves, uint32_t seed) { return art::tileFractal(x, y, 4096, octaves, seed); }

// Scattered cells: the nearest and second nearest of one jittered point per
// unit cell, and the nearest cell's coordinates.
struct Cells {
    double d1, d2, dx, dy;
    int ci, cj;
};

Cells cells(double x, double y, uint32_t seed)
{
    const int i0 = static_cast<int>(std::floor(x)), j0 = static_cast<int>(std::floor(y));
    Cells c{9.0, 9.0, 0.0, 0.0, 0, 0};
    for (int j = j0 - 1; j <= j0 + 1; j++)
        for (int i = i0 - 1; i <= i0 + 1; i++) {
            const double px = i + 0.15 + 0.7 * hash01(i, j, seed);
            const double py = j + 0.15 + 0.7 * hash01(i, j, seed + 1);
            const double d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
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

// ---------------------------------------------------------------- the view

// Camera: focal length in pixels, the horizon row, the vanishing column.
const double FOCAL = 160.0, HORIZON = 134.0, VANISH_X = 150.0;
const double EYE_HEIGHT = 1.75;
// Hedge rows run straight away from the eye, ROW_SPACING apart, the eye in
// the middle of a path between two of them.
const double ROW_SPACING = 2.5, HEDGE_HALF = 0.42, HEDGE_HEIGHT = 1.3;
const double SUN_X = 64.0, SUN_Y = 72.0;

const Rgb HAZE = {0.98, 0.72, 0.50};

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

// Ridge lines, in rows: the far mountains and the near hill.
double farRidge(double x) { return 112.0 - 40.0 * fractal(x / 60.0, 3.5, 6, 21) + 6.0 * (x / WIDTH); }
double nearRidge(double x)
{
    return 127.0 - 16.0 * fractal(x / 90.0, 7.5, 4, 22) - 10.0 * fixedmath::expNeg((x - 196.0) * (x - 196.0) / 900.0);
}

// Ridged height of the mountain face: sharp spurs running down from the crest.
double mountainHeight(double x, double y)
{
    const double n = fractal(x / 16.0 + y / 40.0, y / 11.0, 5, 23);
    return 1.0 - std::fabs(2.0 * n - 1.0);
}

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

Rgb sceneColour(double x, double y)
{
    if (y >= HORIZON)
        return groundColour((x - VANISH_X) / FOCAL, (y - HORIZON) / FOCAL);
    Rgb object;
    if (y > 60.0 && hillObject(x, y, &object))
        return object;
    if (y >= nearRidge(x))
        return hillColour(x, y);
    if (y >= farRidge(x))
        return mountainColour(x, y);
    return skyColour(x, y);
}

// ------------------------------------------------------------- the palette

struct Box {
    int first, count;
};

// Median cut over 6-bit colours: splits the box with the widest channel
// (weighted by its pixel count) at the median until there are `colours`.
std::vector<Rgb> medianCut(std::vector<Rgb> samples, int colours)
{
    std::vector<Box> boxes = {{0, static_cast<int>(samples.size())}};
    auto channel = [](const Rgb &c, int k) { return k == 0 ? c.r : (k == 1 ? c.g : c.b); };
    auto widest = [&](const Box &box, int *which) {
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (int i = box.first; i < box.first + box.count; i++)
            for (int k = 0; k < 3; k++) {
                lo[k] = std::min(lo[k], channel(samples[i], k));
                hi[k] = std::max(hi[k], channel(samples[i], k));
            }
        const double weight[3] = {1.0, 1.2, 0.8};
        int best = 0;
        for (int k = 1; k < 3; k++)
            if ((hi[k] - lo[k]) * weight[k] > (hi[best] - lo[best]) * weight[best])
                best = k;
        *which = best;
        return (hi[best] - lo[best]) * weight[best];
    };
    while (static_cast<int>(boxes.size()) < colours) {
        int pick = -1, along = 0;
        double score = 0.0;
        for (size_t b = 0; b < boxes.size(); b++) {
            if (boxes[b].count < 2)
                continue;
            int k;
            const double s = widest(boxes[b], &k) * std::sqrt(static_cast<double>(boxes[b].count));
            if (s > score) {
                score = s;
                pick = static_cast<int>(b);
                along = k;
            }
        }
        if (pick < 0)
            break;
        Box box = boxes[pick];
        std::stable_sort(samples.begin() + box.first, samples.begin() + box.first + box.count,
                         [&](const Rgb &a, const Rgb &b) { return channel(a, along) < channel(b, along); });
        const int half = box.count / 2;
        boxes[pick] = {box.first, half};
        boxes.push_back({box.first + half, box.count - half});
    }
    std::vector<Rgb> palette;
    for (const Box &box : boxes) {
        Rgb sum = {0.0, 0.0, 0.0};
        for (int i = box.first; i < box.first + box.count; i++)
            sum = sum + samples[i];
        palette.push_back(sum * (1.0 / box.count));
    }
    return palette;
}

double distance2(const Rgb &a, const Rgb &b)
{
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
}

int nearest(const std::vector<Rgb> &palette, const Rgb &c)
{
    int best = 0;
    double bestD = 1e30;
    for (size_t i = 0; i < palette.size(); i++) {
        const double d = distance2(palette[i], c);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

double luminance(const Rgb &c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

} // namespace

art::Picture makeLensMask()
{
    // A filled disc of radius 63 around the lens centre (64, 64).
    art::Picture p(128, 128);
    p.setColour(1, 63, 63, 63);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            p.at(x, y) = (x - 64) * (x - 64) + (y - 64) * (y - 64) <= 63 * 63 ? 1 : 0;
    return p;
}

art::Picture makeRelukka()
{
    // Full colour first, in 6-bit units, averaged over a grid of samples.
    std::vector<Rgb> image(static_cast<size_t>(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            Rgb sum = {0.0, 0.0, 0.0};
            for (int sy = 0; sy < SUPERSAMPLE; sy++)
                for (int sx = 0; sx < SUPERSAMPLE; sx++)
                    sum = sum + sceneColour(x + (sx + 0.5) / SUPERSAMPLE, y + (sy + 0.5) / SUPERSAMPLE);
            Rgb c = sum * (63.0 / (SUPERSAMPLE * SUPERSAMPLE));
            c = {art::clampUnit(c.r / 63.0) * 63.0, art::clampUnit(c.g / 63.0) * 63.0, art::clampUnit(c.b / 63.0) * 63.0};
            image[static_cast<size_t>(y) * WIDTH + x] = c;
        }

    // Index 0 stays black (the scene clears torn rows to it); 255 colours
    // by median cut, sorted dark to light so the palette reads as a ramp.
    std::vector<Rgb> palette = medianCut(image, 255);
    std::stable_sort(palette.begin(), palette.end(),
                     [](const Rgb &a, const Rgb &b) { return luminance(a) < luminance(b); });

    art::Picture p(WIDTH, HEIGHT);
    std::vector<Rgb> entries(palette.size());
    for (size_t i = 0; i < palette.size(); i++) {
        const int r = art::clampInt(static_cast<int>(palette[i].r + 0.5), 0, 63);
        const int g = art::clampInt(static_cast<int>(palette[i].g + 0.5), 0, 63);
        const int b = art::clampInt(static_cast<int>(palette[i].b + 0.5), 0, 63);
        p.setColour(static_cast<int>(i) + 1, r, g, b);
        entries[i] = {static_cast<double>(r), static_cast<double>(g), static_cast<double>(b)};
    }

    // Map each pixel to its nearest entry through a small ordered dither,
    // which keeps the sky's gradients free of bands.
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            const double offset = (BAYER[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
            const Rgb c = image[static_cast<size_t>(y) * WIDTH + x] + Rgb{offset, offset, offset} * 1.2;
            p.at(x, y) = static_cast<uint8_t>(nearest(entries, c) + 1);
        }
    return p;
}
