// The closing logo, shown still until the demo ends.
#include "scenes/end_logo.h"

// This scene draws nothing yet: its renderer comes with its own change.

void endLogoSetUp()
{
}

void endLogoRender(SDL_Surface *, uint32_t)
{
}

void endLogoTearDown()
{
}
