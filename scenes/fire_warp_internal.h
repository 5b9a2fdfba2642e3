// The fire warp's pieces, for its tests and benchmarks.
#pragma once

#include <cstdint>

#include "assets/screen_geometry.h"
#include "runtime/demo_times.h"

constexpr int32_t FIRE_WARP_ENTRIES = SCREEN_PIXELS;

// Fills FIRE_WARP_ENTRIES entries, one per screen pixel row by row, each a
// texel offset v * 256 + u into the texture: every entry fits in 16 bits,
// and 16-bit sums wrap into the texture by themselves.
void buildFireWarpTable(uint16_t *table);

// How far the texture has scrolled at demo time t, in texels: one row
// every 16 ms and one column every 64 ms. Only its low 16 bits matter.
uint32_t fireScrollOffset(uint32_t t);

// One frame's step of the palette animation at demo time t: changes the
// working palette from itself or from the texture's palette, and moves the
// flash time on.
void stepFirePalette(uint16_t *working, const uint16_t *texturePalette, uint32_t t,
                     int32_t *flashTime);
