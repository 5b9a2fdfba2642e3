/*
 * Moves every channel of all 256 RGB565 entries by a signed amount in one pass, holding each
 * within its own range.
 */
#include "runtime/palette.h"

namespace {

inline int32_t clampChannel(int32_t value, int32_t maximum)
{
    return value < 0 ? 0 : value > maximum ? maximum : value;
}

} // namespace

void stepPalette(uint16_t *colours, int32_t red, int32_t green, int32_t blue)
{
    for (int i = 0; i < 256; i++) {
        const int32_t entry = colours[i];
        // Example: red 30 stepped by +5 gives 35, held at 31; stepped by -40 gives -10, held at 0.
        const int32_t r = clampChannel((entry >> 11) + red, 31);
        const int32_t g = clampChannel(((entry >> 5) & 63) + green, 63);
        const int32_t b = clampChannel((entry & 31) + blue, 31);
        colours[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
}
