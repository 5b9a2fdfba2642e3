// The bouncing lens over a picture, then the picture torn away to the right.
//
// A 128 x 128 circular lens ("data/lenscirc.raw", non-zero inside) moves
// over a full-screen picture ("data/relukka.raw", 240 x 320, whose palette
// is the scene's). Rows of the index buffer are refreshed from the picture
// at random, so the lens leaves a ragged trail; later, random rows are
// pushed right and the picture tears away.
//
// When the picture is missing or not 240 x 320 with all its pixels, the
// scene draws black frames and leaves the index buffer alone. When only the
// mask is missing or not 128 x 128, the picture and its tear are drawn
// without the lens.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void lensSetUp();
void lensRender(SDL_Surface *surface, uint32_t t);
void lensTearDown();
