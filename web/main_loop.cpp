// The demo's main loop in the browser. The page calls webPlayDemo on the
// click or key that starts a play (browsers start sound only on a user
// gesture) and waits for it to return; the loop waits through SDL_Delay,
// which under ASYNCIFY hands control back to the browser in between.
#include <ctime>

#include <SDL/SDL.h>
#include <emscripten.h>

#include "web/demo_parts.h"
#include "web/page_music.h"
#include "web/presentation.h"
#include "web/software_surface.h"

// The page's stop request: a key or a tap while the demo plays (page.js).
EM_JS(int, stopRequested, (), { return Module['pexavineStopRequested'] ? 1 : 0; });

int main()
{
    SDL_Init(SDL_INIT_TIMER);
    screenSurface = webDrawingSurface();
    // The page starts the first play; the runtime stays alive for it.
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void webPlayDemo()
{
    running = 1;
    // Every play starts the timeline from its beginning: the smoothed clock
    // and the opening scene keep state from an earlier play.
    smoothedTime = 0;
    lineRunResetState();
    startUpDemo();
    startMusic();
    startClock();
    seedRandom(static_cast<uint32_t>(time(nullptr)));

    while (running) {
        // A key or a tap ends the demo; the pass goes on and may still
        // show one more frame, as the native event filter lets it.
        if (stopRequested())
            running = 0;
        followMusic();
        if (advanceClock(smoothClock(SDL_GetTicks() - startTicks))) {
            renderFrame();
            presentFrame(screenSurface, demoTime);
            // Let the browser show the frame and deliver input even when
            // frames come due back to back.
            SDL_Delay(0);
        } else {
            SDL_Delay(1);
        }
    }

    stopMusic();
    tearDownDemo();
}
