// Process-wide state of the demo, owned by the runtime.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "assets/screen_geometry.h"

class ZEPArchive;

constexpr int INDEX_BUFFER_SIZE = SCREEN_PIXELS;

// The main loop goes on while this is non-zero.
extern int running;

// The 240 x 320 RGB565 surface every renderer draws into. On an RGB565
// display it is the video surface itself; otherwise it is a shadow surface
// that the presentation converts onto the display. Tests and the capture
// tool point it at a surface of their own.
extern SDL_Surface *screenSurface;

// The open resource archive "pexavine.dat", or null: assets then come from
// the loose files under "data/".
extern ZEPArchive *archive;

// The shared 240 x 320 offscreen picture of palette indices, 240 bytes a row.
extern uint8_t *indexBuffer;
