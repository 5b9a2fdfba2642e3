// The bouncing lens over a picture, then the picture torn away to the right.
#include "scenes/lens.h"

// This scene draws nothing yet: its renderer comes with its own change.

void lensSetUp()
{
}

void lensRender(SDL_Surface *, uint32_t)
{
}

void lensTearDown()
{
}
