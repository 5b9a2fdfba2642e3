// The bouncing lens over a picture, then the picture torn away to the right.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void lensSetUp();
void lensRender(SDL_Surface *surface, uint32_t t);
void lensTearDown();
