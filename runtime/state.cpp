/*
 * Storage for the shared runtime state; `running` starts non-zero so the loop plays.
 */
#include "runtime/state.h"

int running = 1;
SDL_Surface *screenSurface = nullptr;
ZEPArchive *archive = nullptr;
uint8_t *indexBuffer = nullptr;
