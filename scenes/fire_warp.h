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


// Loads "data/lentfire.raw", builds the warp table and the working palette.
// A picture that is missing, not 8-bit or smaller than 256 x 256 is
// replaced by a black texture with a black palette, so the renderer never
// reads outside.
void fireWarpSetUp();
void fireWarpRender(SDL_Surface *surface, uint32_t t);
void fireWarpTearDown();
