#include "runtime/video.h"

#include <signal.h>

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

void presentFrame(SDL_Surface *video)
{
    if (screenSurface != video)
        SDL_BlitSurface(screenSurface, nullptr, video, nullptr);
    SDL_Flip(video);
}
