// The closing logo, shown still until the demo ends.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

void endLogoSetUp();
void endLogoRender(SDL_Surface *surface, uint32_t t);
void endLogoTearDown();
