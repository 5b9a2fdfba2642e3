#include "web/software_surface.h"

#include <cstdint>

#include "runtime/state.h"

namespace {

uint16_t pixelStore[SCREEN_PIXELS];
SDL_PixelFormat rgb565Format;
SDL_Surface surface;

} // namespace

SDL_Surface *webDrawingSurface()
{
    if (!surface.pixels) {
        rgb565Format.BitsPerPixel = 16;
        rgb565Format.BytesPerPixel = 2;
        rgb565Format.Rmask = 0xF800;
        rgb565Format.Gmask = 0x07E0;
        rgb565Format.Bmask = 0x001F;
        rgb565Format.Rshift = 11;
        rgb565Format.Gshift = 5;
        rgb565Format.Rloss = 3;
        rgb565Format.Gloss = 2;
        rgb565Format.Bloss = 3;
        surface.flags = SDL_SWSURFACE;
        surface.format = &rgb565Format;
        surface.w = SCREEN_WIDTH;
        surface.h = SCREEN_HEIGHT;
        surface.pitch = SCREEN_WIDTH * 2;
        surface.pixels = pixelStore;
    }
    return &surface;
}

// Emscripten's SDL locks only the surfaces it made itself. A surface in
// plain memory needs no locking, as with SDL's own software surfaces; the
// count is kept for anyone who looks.
extern "C" int SDL_LockSurface(SDL_Surface *target)
{
    target->locked++;
    return 0;
}

extern "C" void SDL_UnlockSurface(SDL_Surface *target)
{
    if (target->locked > 0)
        target->locked--;
}
