// A fire texture wrapped around a glowing ball, with flashes on the beat.
//
// A 256 x 256 texture is seen through a fixed warp table: a ball of radius
// 135 pixels near the top of the screen and a receding surface around it.
// The texture scrolls through the warp; near the end a working copy of its
// palette darkens, flashes back on the beat, flashes pale and fades out
// through red.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "runtime/demo_times.h"

constexpr int32_t FIRE_WARP_ENTRIES = 240 * 320;

// Loads "data/lentfire.raw", builds the warp table and the working palette.
// A picture that is missing, not 8-bit or smaller than 256 x 256 is
// replaced by a black texture with a black palette, so the renderer never
// reads outside.
void fireWarpSetUp();
void fireWarpRender(SDL_Surface *surface, uint32_t t);
void fireWarpTearDown();

// Fills FIRE_WARP_ENTRIES entries, one per screen pixel row by row, each a
// texel offset v * 256 + u into the texture.
void buildFireWarpTable(int32_t *table);

// How far the texture has scrolled at demo time t, in texels: one row
// every 16 ms and one column every 64 ms. Only its low 16 bits matter.
uint32_t fireScrollOffset(uint32_t t);

// One frame's step of the palette animation at demo time t: changes the
// working palette from itself or from the texture's palette, and moves the
// flash time on.
void stepFirePalette(uint16_t *working, const uint16_t *texturePalette, uint32_t t,
                     int32_t *flashTime);
