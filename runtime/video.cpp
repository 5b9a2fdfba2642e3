#include "runtime/video.h"

#include <signal.h>

#include "runtime/screen_surface.h"
#include "runtime/state.h"

namespace {

// SDL turns SIGINT and SIGTERM into a quit event that only the main loop
// reads. Classic SDL 1.2 waits in SDL_SetVideoMode until it can grab the
// pointer, and with no window manager another fullscreen program keeps it
// for good: there the signals must end the process as they normally do.
void endOnSignal(int number)
{
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigaction(number, &plain, nullptr);
    raise(number); // delivered with its default action once this returns
}

} // namespace

SDL_Surface *setVideoMode(int width, int height, bool fullscreen)
{
    Uint32 flags = SDL_HWSURFACE | SDL_ANYFORMAT | SDL_DOUBLEBUF;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    struct sigaction ending = {};
    ending.sa_handler = endOnSignal;
    sigemptyset(&ending.sa_mask);
    struct sigaction sdlInterrupt, sdlTerminate;
    sigaction(SIGINT, &ending, &sdlInterrupt);
    sigaction(SIGTERM, &ending, &sdlTerminate);
    SDL_Surface *video = SDL_SetVideoMode(width, height, 16, flags);
    sigaction(SIGINT, &sdlInterrupt, nullptr);
    sigaction(SIGTERM, &sdlTerminate, nullptr);
    return video;
}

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

void presentFrame(SDL_Surface *video)
{
    if (screenSurface != video)
        SDL_BlitSurface(screenSurface, nullptr, video, nullptr);
    SDL_Flip(video);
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
