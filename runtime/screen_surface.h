// The screen surface without a display: the 240 x 320 RGB565 layout every
// renderer writes, in memory. The capture tool, the flash scan, the
// benchmarks and the fuzzers draw into one, and the native display makes
// one as its shadow when the video mode has another layout (video.h). The
// browser keeps its own (web/software_surface.h): Emscripten's SDL makes
// only 32-bit surfaces.
#pragma once

#include <SDL/SDL.h>

// A new 240 x 320 RGB565 surface, or null (SDL_GetError says why).
// Released with SDL_FreeSurface.
SDL_Surface *makeScreenSurface();
