// The parts of the display every desktop platform shares: the drawing
// surface and the input filter. Setting the mode and presenting a frame are
// the platform's own (video.cpp, video_windows.cpp).
#include "runtime/video.h"

#include "runtime/screen_surface.h"
#include "runtime/state.h"

bool isScreenLayout(const SDL_Surface *surface)
{
    const SDL_PixelFormat *f = surface->format;
    return surface->w == SCREEN_WIDTH && surface->h == SCREEN_HEIGHT && f->BitsPerPixel == 16 &&
           f->Rmask == 0xF800 && f->Gmask == 0x07E0 && f->Bmask == 0x001F;
}

SDL_Surface *makeDrawingSurface(SDL_Surface *video)
{
    if (isScreenLayout(video))
        return video;
    // Any other display (a 32-bit desktop, say) gets an RGB565 shadow that
    // SDL converts at presentation, so the colours stay right.
    return makeScreenSurface();
}

void releaseDrawingSurface(SDL_Surface *video)
{
    if (screenSurface && screenSurface != video)
        SDL_FreeSurface(screenSurface);
    screenSurface = nullptr;
}

int eventFilter(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_KEYDOWN:
        running = 0;
        return SDL_GetKeyState(nullptr)[SDLK_ESCAPE] == 1 ? 0 : 1;
    case SDL_MOUSEBUTTONDOWN:
        running = 0;
        return 0;
    default:
        return 1;
    }
}
