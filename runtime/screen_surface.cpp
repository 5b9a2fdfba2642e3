/*
 * Builds the in-memory 16-bit surface with the RGB565 masks renderers assume.
 */
#include "runtime/screen_surface.h"

#include "runtime/state.h"

SDL_Surface *makeScreenSurface()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800, 0x07E0,
                                0x001F, 0);
}
