// Four tunnel windows, one mirrored, sliding in and fading out.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void quadTunnelSetUp();
void quadTunnelRender(SDL_Surface *surface, uint32_t t);
void quadTunnelTearDown();
