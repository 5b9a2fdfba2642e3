/*
 * Builds test frames of 16-bit pixels, in which a square switches between two colours over a plain
 * background. It also finds red-free colours just at or just below a luminance, by trying all
 * 65536 pixel values.
 */
#include "tests/flashscan/flash_sequences.h"

#include <algorithm>

#include "tools/flashscan/flash_light.h"

std::vector<uint16_t> switchingFrame(const Switching &sequence, uint32_t time)
{
    std::vector<uint16_t> frame(PICTURE_WIDTH * PICTURE_HEIGHT, sequence.background);
    // Even half-periods use `first` and odd ones use `second`; for example, with a halfPeriod of
    // 100, time 250 gives 2, so the colour is `first`.
    const uint16_t colour = (time / sequence.halfPeriod) % 2 ? sequence.second : sequence.first;
    const Square &s = sequence.square;
    // Rows stop at the picture's bottom and columns at its right edge, so a square overhanging the
    // picture is clipped.
    for (int y = s.y; y < std::min(s.y + s.size, PICTURE_HEIGHT); y++)
        std::fill(frame.begin() + y * PICTURE_WIDTH + s.x,
                  frame.begin() + y * PICTURE_WIDTH + std::min(s.x + s.size, PICTURE_WIDTH), colour);
    return frame;
}

namespace {

// The colour without red nearest `luminance` from above (or from below).
uint16_t nearestWithoutRed(double luminance, bool fromAbove)
{
    // The search starts from white (from above) or black (from below); a candidate replaces it
    // only when it is strictly nearer, so ties keep the lower pixel value.
    uint16_t best = fromAbove ? 0xFFFF : 0x0000;
    for (uint32_t pixel = 0; pixel < 65536; pixel++) {
        const uint16_t p = static_cast<uint16_t>(pixel);
        const double l = relativeLuminance(p);
        // Skips any pixel with some red. From above, a pixel needs l >= luminance; from below, it
        // needs l < luminance.
        if (redAmount(p) > 0 || (l >= luminance) != fromAbove)
            continue;
        if (fromAbove ? l < relativeLuminance(best) : l > relativeLuminance(best))
            best = p;
    }
    return best;
}

} // namespace

uint16_t darkestFrom(double luminance)
{
    return nearestWithoutRed(luminance, true);
}

uint16_t brightestBelow(double luminance)
{
    return nearestWithoutRed(luminance, false);
}
