// Flight through two tunnels added together, opened by a widening band.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "scenes/tunnel_common.h"

void doubleTunnelSetUp();
void doubleTunnelRender(SDL_Surface *surface, uint32_t t);
void doubleTunnelTearDown();

// Where the two windows of the tunnel table lie at demo time t.
void doubleTunnelWindows(int32_t t, TunnelWindow windows[2]);
