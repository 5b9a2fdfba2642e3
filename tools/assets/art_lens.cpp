// The lens scene's pictures: the circular lens mask, and a vineyard at
// sunset for the lens to wander over. The vineyard is ray-cast in full colour
// (hedge rows running to the horizon, leaves, grape clusters, soil, a hill
// village, mountains, clouds and the low sun), supersampled, and then given
// a 255-colour palette of its own by median cut, so the lens finds fine
// detail everywhere and the gradients stay smooth.
#include <algorithm>
#include <cmath>

#include "tools/assets/art.h"
#include "tools/assets/art_vineyard.h"

using namespace vineyard;

namespace {

const int SUPERSAMPLE = 3; // samples per pixel along each axis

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
