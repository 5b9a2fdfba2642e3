#include "runtime/gentle.h"

#include <cstring>

bool gentleMode = false;

namespace {

// Whole-number arithmetic throughout, so every machine softens alike.

// A channel of `bits` bits widened to 0..255 by repeating its top bits.
inline int32_t widen(uint32_t value, int bits)
{
    return static_cast<int32_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

// A channel in 256ths of 0..255, held in range and rounded back to `most`
// + 1 levels.
inline uint32_t narrow(int32_t scaled, uint32_t most)
{
    if (scaled < 0)
        scaled = 0;
    if (scaled > 255 * 256)
        scaled = 255 * 256;
    return (static_cast<uint32_t>(scaled) * most + 255 * 128) / (255 * 256);
}

} // namespace

void softenColours(const uint16_t *from, uint16_t *to, int count, SoftTone tone)
{
    const int32_t lightness = tone.lightness > 256 ? 256 : tone.lightness;
    const int32_t colour = tone.colour > 256 ? 256 : tone.colour;
    for (int i = 0; i < count; i++) {
        const uint32_t entry = from[i];
        const int32_t red = widen(entry >> 11, 5);
        const int32_t green = widen(entry >> 5 & 63, 6);
        const int32_t blue = widen(entry & 31, 5);
        // Lightness with the weights of relative luminance, 0..255.
        const int32_t light = (54 * red + 183 * green + 19 * blue + 128) >> 8;
        const int32_t softLight = tone.grey * (256 - lightness) + light * lightness;
        to[i] = static_cast<uint16_t>(narrow(softLight + (red - light) * colour, 31) << 11 |
                                      narrow(softLight + (green - light) * colour, 63) << 5 |
                                      narrow(softLight + (blue - light) * colour, 31));
    }
}

const uint16_t *shownPalette(const uint16_t *palette, SoftPalette *soft, SoftTone tone)
{
    if (!gentleMode)
        return palette;
    // Each scene softens with one tone, so the colours alone decide.
    if (!soft->made || memcmp(soft->source, palette, sizeof soft->source) != 0) {
        memcpy(soft->source, palette, sizeof soft->source);
        softenColours(palette, soft->shown, 256, tone);
        soft->made = true;
    }
    return soft->shown;
}
