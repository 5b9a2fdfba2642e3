// What a viewer's eye sees of an RGB565 pixel, for counting flashes: its
// relative luminance and how much saturated red it shows, both as fixed
// point numbers with FLASH_ONE standing for 1.0.
#pragma once

#include <cstdint>

constexpr int64_t FLASH_ONE = 1 << 20;

// Relative luminance of each RGB565 value: each field widened to 8 bits
// (its top bits repeated), linearised with the sRGB curve, then
// 0.2126 R + 0.7152 G + 0.0722 B. 0 is black, FLASH_ONE white.
//
// Red amount of each RGB565 value: with R, G, B the same linear channels,
// a pixel is saturated red when R / (R + G + B) >= 0.8; its red amount is
// then R - G - B (never negative there), and 0 for every other pixel. A red
// transition is a change of (R - G - B) * 320 by at least 20, that is of
// the red amount by at least FLASH_ONE / 16.
struct FlashLight {
    uint32_t luminance[65536];
    uint32_t red[65536];
};

// The tables, built on first use.
const FlashLight &flashLight();

// The same values as plain numbers, for tests and reports.
double relativeLuminance(uint16_t pixel);
double redAmount(uint16_t pixel);
