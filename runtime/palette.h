// Palette steps shared by the scenes: every entry of a 256-entry RGB565
// palette moved by the same amounts, each channel held in its own range.
// Inline, so that the steps, constants at every call, shape the loops.
#pragma once

#include <cstdint>

namespace palette_detail {


// Each direction in a loop of its own, with one bound per channel: simple
// enough for the compiler to work on several entries at once.
inline void raiseEntries(uint16_t *colours, uint32_t red, uint32_t green, uint32_t blue)
{
    for (int i = 0; i < 256; i++) {
        const uint32_t entry = colours[i];
        uint32_t r = (entry >> 11) + red, g = ((entry >> 5) & 63) + green, b = (entry & 31) + blue;
        r = r > 31 ? 31 : r;
        g = g > 63 ? 63 : g;
        b = b > 31 ? 31 : b;
        colours[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
}

inline void lowerEntries(uint16_t *colours, int32_t red, int32_t green, int32_t blue)
{
    for (int i = 0; i < 256; i++) {
        const int32_t entry = colours[i];
        int32_t r = (entry >> 11) - red, g = ((entry >> 5) & 63) - green, b = (entry & 31) - blue;
        r = r < 0 ? 0 : r;
        g = g < 0 ? 0 : g;
        b = b < 0 ? 0 : b;
        colours[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
}

} // namespace palette_detail

// Adds `red`, `green` and `blue` (negative to darken) to the channels of
// all 256 entries; red and blue stay within 0..31, green within 0..63.
inline void stepPalette(uint16_t *colours, int32_t red, int32_t green, int32_t blue)
{
    // A step that raises some channels and lowers others is two steps.
    if (red > 0 || green > 0 || blue > 0)
        palette_detail::raiseEntries(colours, red > 0 ? red : 0, green > 0 ? green : 0, blue > 0 ? blue : 0);
    if (red < 0 || green < 0 || blue < 0)
        palette_detail::lowerEntries(colours, red < 0 ? -red : 0, green < 0 ? -green : 0, blue < 0 ? -blue : 0);
}
