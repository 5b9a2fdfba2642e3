// A repeating texture warped through a coarse grid of nodes.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void gridWarpSetUp();
void gridWarpRender(SDL_Surface *surface, uint32_t t);
void gridWarpTearDown();
