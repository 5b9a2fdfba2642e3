// A fire texture wrapped around a glowing ball, with flashes on the beat.
#include "scenes/fire_warp.h"

// This scene draws nothing yet: its renderer comes with its own change.

void fireWarpSetUp()
{
}

void fireWarpRender(SDL_Surface *, uint32_t)
{
}

void fireWarpTearDown()
{
}
