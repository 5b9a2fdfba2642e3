// Flight through two tunnels added together, opened by a widening band.
#include "scenes/double_tunnel.h"

// This scene draws nothing yet: its renderer comes with its own change.

void doubleTunnelSetUp()
{
}

void doubleTunnelRender(SDL_Surface *, uint32_t)
{
}

void doubleTunnelTearDown()
{
}
