/*
 * Builds two 65536-entry tables, once, covering every RGB565 value: relative luminance and red
 * amount, both in fixed point. flashLight keeps them in a function-local static built by a lambda.
 * relativeLuminance and redAmount read single entries through it and divide by FLASH_ONE.
 */
#include "tools/flashscan/flash_light.h"

#include <cmath>
#include <memory>

namespace {

// An 8-bit sRGB channel as linear light, 0..1.
double linearise(int channel8)
{
    const double c = channel8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct LinearPixel {
    double r, g, b;
};

LinearPixel linearPixel(uint16_t pixel)
{
    const int r5 = pixel >> 11, g6 = (pixel >> 5) & 63, b5 = pixel & 31;
    // Widening repeats a field's top bits, so r5 = 31 becomes 248 | 7 = 255 and 0 stays 0; each
    // channel spans the full 0 to 255.
    return {linearise(r5 << 3 | r5 >> 2), linearise(g6 << 2 | g6 >> 4), linearise(b5 << 3 | b5 >> 2)};
}

double luminanceOf(const LinearPixel &p)
{
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
}

double redOf(const LinearPixel &p)
{
    const double sum = p.r + p.g + p.b;
    // R / sum >= 0.8 without a division: 5 R >= 4 sum.
    if (sum <= 0 || 5 * p.r < 4 * sum)
        return 0;
    return p.r - p.g - p.b;
}

uint32_t toFixed(double value)
{
    // Rounds to the nearest step of 1 / FLASH_ONE; white's luminance of 1.0 becomes 1048576.
    return static_cast<uint32_t>(std::lround(value * FLASH_ONE));
}

} // namespace

const FlashLight &flashLight()
{
    static const std::unique_ptr<FlashLight> tables = [] {
        // The tables are heap allocated because the two arrays together take 512 KiB.
        std::unique_ptr<FlashLight> light(new FlashLight);
        for (uint32_t pixel = 0; pixel < 65536; pixel++) {
            const LinearPixel p = linearPixel(static_cast<uint16_t>(pixel));
            light->luminance[pixel] = toFixed(luminanceOf(p));
            light->red[pixel] = toFixed(redOf(p));
        }
        return light;
    }();
    return *tables;
}

double relativeLuminance(uint16_t pixel)
{
    return static_cast<double>(flashLight().luminance[pixel]) / FLASH_ONE;
}

double redAmount(uint16_t pixel)
{
    return static_cast<double>(flashLight().red[pixel]) / FLASH_ONE;
}
