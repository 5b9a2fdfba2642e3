// Pexavine: a hundred seconds of software-rendered effects to a soundtrack.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <SDL/SDL.h>

#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/music.h"
#include "demo/run_directory.h"
#include "runtime/random.h"
#include "runtime/state.h"
#include "runtime/video.h"

int main(int, char **)
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        exit(1);
    }
    atexit(SDL_Quit);
    SDL_WM_SetCaption("Pexavine", "");

    SDL_Surface *video = setVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, true);
    if (video)
        screenSurface = makeDrawingSurface(video);
    if (!video || !screenSurface) {
        fprintf(stderr, "Unable to set %dx%d mode: %s\n", SCREEN_WIDTH, SCREEN_HEIGHT,
                SDL_GetError());
        exit(1);
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_SetEventFilter(eventFilter);

    reportMissingRunDirectory("pexavine");
    startUpDemo();
    startMusic();
    startClock();
    seedRandom(static_cast<uint32_t>(time(nullptr)));

    while (running) {
        SDL_PumpEvents();
        // A waiting quit event (the window was closed) ends the loop before
        // another frame is drawn.
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUITMASK) != 0)
            break;
        if (advanceClock(smoothClock(SDL_GetTicks() - startTicks))) {
            renderFrame();
            presentFrame(video);
        } else {
            SDL_Delay(1);
        }
    }

    stopMusic();
    tearDownDemo();
    releaseDrawingSurface(video);
    return 0;
}
