// The closing logo, shown still until the demo ends.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

// Loads "data/endlogo.raw" (240 x 320, 8-bit with a palette).
void endLogoSetUp();
// Draws the whole logo; a black frame when the logo could not be used.
void endLogoRender(SDL_Surface *surface, uint32_t t);
// Releases the logo.
void endLogoTearDown();
