// A rendered frame as bytes: the RGB565 surface row by row, its RGB888 form
// for pictures and video, and a digest that names it.
#pragma once

#include <SDL/SDL.h>
#include <cstddef>
#include <cstdint>

#include "assets/screen_geometry.h"

constexpr int FRAME_PIXELS = SCREEN_PIXELS;
constexpr size_t FRAME_RGB565_BYTES = FRAME_PIXELS * 2;
constexpr size_t FRAME_RGB888_BYTES = FRAME_PIXELS * 3;

// Copies the 240 x 320 pixels of a 16-bit surface, row after row without the
// pitch's padding, each pixel low byte first.
void copyFrameRgb565(const SDL_Surface *surface, uint8_t *out);

// The fields of an RGB565 pixel widened to 8 bits each by repeating their
// top bits in the bits they gain, so 0 stays 0 and full stays 255. The
// capture tool's pictures and the page's canvas both take their colours
// from these.
inline uint32_t widenRed565(uint32_t pixel)
{
    const uint32_t red = pixel >> 11 & 31;
    return red << 3 | red >> 2;
}

inline uint32_t widenGreen565(uint32_t pixel)
{
    const uint32_t green = pixel >> 5 & 63;
    return green << 2 | green >> 4;
}

inline uint32_t widenBlue565(uint32_t pixel)
{
    const uint32_t blue = pixel & 31;
    return blue << 3 | blue >> 2;
}

// Widens `count` RGB565 pixels (low byte first) to RGB888, red first.
void rgb565ToRgb888(const uint8_t *rgb565, int count, uint8_t *rgb888);

// FNV-1a, 64 bits, of a run of bytes.
uint64_t frameDigest(const uint8_t *bytes, size_t length);
