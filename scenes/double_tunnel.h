// Flight through two tunnels added together, opened by a widening band.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void doubleTunnelSetUp();
void doubleTunnelRender(SDL_Surface *surface, uint32_t t);
void doubleTunnelTearDown();
