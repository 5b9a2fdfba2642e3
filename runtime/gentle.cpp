#include "runtime/gentle.h"

bool gentleMode = false;

namespace {

// One channel moved toward the grey's, rounded to nearest; exact integer
// arithmetic, so every machine softens alike.
inline uint32_t softenChannel(uint32_t value, uint32_t grey, uint32_t keep)
{
    return (value * keep + grey * (256 - keep) + 128) >> 8;
}

} // namespace

void softenColours(const uint16_t *from, uint16_t *to, int count, SoftTone tone)
{
    const uint32_t keep = tone.keep > 256 ? 256 : tone.keep;
    const uint32_t greyRed = tone.grey >> 11, greyGreen = tone.grey >> 5 & 63,
                   greyBlue = tone.grey & 31;
    for (int i = 0; i < count; i++) {
        const uint32_t colour = from[i];
        const uint32_t red = softenChannel(colour >> 11, greyRed, keep);
        const uint32_t green = softenChannel(colour >> 5 & 63, greyGreen, keep);
        const uint32_t blue = softenChannel(colour & 31, greyBlue, keep);
        to[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
}

const uint16_t *shownPalette(const uint16_t *palette, uint16_t *scratch, SoftTone tone)
{
    if (!gentleMode)
        return palette;
    softenColours(palette, scratch, 256, tone);
    return scratch;
}
