// A repeating texture warped through a coarse grid of nodes.
//
// A 128 x 128 texture covers the index buffer, except a 4-pixel frame. Its
// coordinates are computed only at a 30 x 40 grid of nodes, one every 8
// pixels, and each 8 x 8 cell between four nodes is filled by interpolating
// them in fixed point. Near the end the zoom drops and grows again, and the
// palette brightens to white.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

// Loads "data/krid4.raw" and allocates the node grid. A picture that is
// missing, not 8-bit or smaller than 128 x 128 is replaced by a black
// texture with a black palette, so the renderer never reads outside.
void gridWarpSetUp();
void gridWarpRender(SDL_Surface *surface, uint32_t t);
void gridWarpTearDown();
