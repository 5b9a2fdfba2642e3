// Four tunnel windows, one mirrored, sliding in and fading out.
#include "scenes/quad_tunnel.h"

// This scene draws nothing yet: its renderer comes with its own change.

void quadTunnelSetUp()
{
}

void quadTunnelRender(SDL_Surface *, uint32_t)
{
}

void quadTunnelTearDown()
{
}
