// A repeating texture warped through a coarse grid of nodes.
#include "scenes/grid_warp.h"

// This scene draws nothing yet: its renderer comes with its own change.

void gridWarpSetUp()
{
}

void gridWarpRender(SDL_Surface *, uint32_t)
{
}

void gridWarpTearDown()
{
}
