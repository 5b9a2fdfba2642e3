// A rendered frame as bytes: the RGB565 surface row by row, its RGB888 form
// for pictures and video, and a digest that names it.
#pragma once

#include <SDL/SDL.h>
#include <cstddef>
#include <cstdint>

constexpr int FRAME_PIXELS = 240 * 320;
constexpr size_t FRAME_RGB565_BYTES = FRAME_PIXELS * 2;  // 153600
constexpr size_t FRAME_RGB888_BYTES = FRAME_PIXELS * 3;

// Copies the 240 x 320 pixels of a 16-bit surface, row after row without the
// pitch's padding, each pixel low byte first.
void copyFrameRgb565(const SDL_Surface *surface, uint8_t *out);

// Widens `count` RGB565 pixels (low byte first) to RGB888 by repeating each
// field's top bits in the bits it gains, so 0 stays 0 and full stays 255.
void rgb565ToRgb888(const uint8_t *rgb565, int count, uint8_t *rgb888);

// FNV-1a, 64 bits, of a run of bytes.
uint64_t frameDigest(const uint8_t *bytes, size_t length);
