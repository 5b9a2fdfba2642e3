// A fire texture wrapped around a glowing ball, with flashes on the beat.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void fireWarpSetUp();
void fireWarpRender(SDL_Surface *surface, uint32_t t);
void fireWarpTearDown();
