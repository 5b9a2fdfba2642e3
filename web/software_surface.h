// The surface the demo draws into in the browser. Emscripten's SDL makes
// only 32-bit RGBA surfaces, whatever depth is asked for, so the web build
// keeps its own 240 x 320 RGB565 surface in memory and converts each frame
// for the canvas itself (presentation.h).
#pragma once

#include <SDL/SDL.h>

// The RGB565 drawing surface; it lives as long as the page.
SDL_Surface *webDrawingSurface();
