// Palette steps shared by the scenes: every entry of a 256-entry RGB565
// palette moved by the same amounts, each channel held in its own range.
#pragma once

#include <cstdint>

// Adds `red`, `green` and `blue` (negative to darken) to the channels of
// all 256 entries; red and blue stay within 0..31, green within 0..63.
void stepPalette(uint16_t *colours, int32_t red, int32_t green, int32_t blue);
