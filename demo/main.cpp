// Pexavine: a hundred seconds of software-rendered effects to a soundtrack.
// The native program: SDL's display and events, the music child process,
// and the main loop that every platform shares (demo/player.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL/SDL.h>

#include "demo/gentle_setting.h"
#include "demo/notice.h"
#include "demo/player.h"
#include "demo/run_directory.h"
#include "runtime/clock.h"
#include "runtime/gentle.h"
#include "runtime/music.h"
#include "runtime/state.h"
#include "runtime/video.h"

namespace {

SDL_Surface *video = nullptr;

void presentDesktopFrame()
{
    presentFrame(video);
}

// Keys and mouse buttons reach the event filter while events are pumped; a
// waiting quit event (the window was closed) ends the loop before another
// frame is drawn.
bool takeEvents()
{
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUITMASK) == 0;
}

void delay(uint32_t ms)
{
    SDL_Delay(ms);
}

const PlatformEdges desktopEdges = {presentDesktopFrame, startMusic, stopMusic, takeEvents, delay,
                                    ticksSinceStart};

} // namespace

int main(int, char **)
{
    char sentence[400];
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        snprintf(sentence, sizeof sentence, "Unable to init SDL: %s", SDL_GetError());
        showNotice(sentence);
        exit(1);
    }
    atexit(SDL_Quit);
    SDL_WM_SetCaption("Pexavine", "");

    video = setVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, true);
    if (video)
        screenSurface = makeDrawingSurface(video);
    if (!video || !screenSurface) {
        snprintf(sentence, sizeof sentence, "Unable to set %dx%d mode: %s", SCREEN_WIDTH, SCREEN_HEIGHT,
                 SDL_GetError());
        showNotice(sentence);
        exit(1);
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_SetEventFilter(eventFilter);

    const std::string missing = missingRunDirectoryMessage("pexavine");
    if (!missing.empty())
        showNotice(missing.c_str());
    gentleMode = gentleRequested(getenv("PEXAVINE_GENTLE"));
    playDemo(desktopEdges);

    releaseDrawingSurface(video);
    return 0;
}
