// The demo in the browser: the page's edges of the main loop that every
// platform shares (demo/player.h). The page calls webPlayDemo on the click
// or key that starts a play (browsers start sound only on a user gesture)
// and waits for it to return; the loop waits through SDL_Delay, which under
// ASYNCIFY hands control back to the browser in between.
#include <SDL/SDL.h>
#include <emscripten.h>

#include "demo/player.h"
#include "runtime/clock.h"
#include "runtime/gentle.h"
#include "runtime/music.h"
#include "runtime/state.h"
#include "web/page_music.h"
#include "web/presentation.h"
#include "web/software_surface.h"

// The page's stop request: a key or a tap while the demo plays (page.js).
EM_JS(int, stopRequested, (), { return Module['pexavineStopRequested'] ? 1 : 0; });

// Tells the page the gentle setting a play started with, as this side got
// it, which the browser tests read back.
EM_JS(void, reportGentle, (int gentle), { Module['pexavineGentle'] = gentle; });

namespace {

// Puts the frame on the canvas, then lets the browser show it and deliver
// input even when frames come due back to back.
void presentPageFrame()
{
    presentFrame(screenSurface, demoTime);
    SDL_Delay(0);
}

// A key or a tap ends the demo; the pass goes on and may still show one
// more frame, as the native event filter lets it.
bool takePageInput()
{
    if (stopRequested())
        running = 0;
    return true;
}

void delay(uint32_t ms)
{
    SDL_Delay(ms);
}

const PlatformEdges pageEdges = {presentPageFrame, startMusic, stopMusic, takePageInput, delay,
                                 musicFollowingTime};

} // namespace

int main()
{
    SDL_Init(SDL_INIT_TIMER);
    screenSurface = webDrawingSurface();
    // The page starts the first play; the runtime stays alive for it.
    return 0;
}

// `gentle` is the page's gentle setting: non-zero plays the timeline in
// gentle mode (runtime/gentle.h).
extern "C" EMSCRIPTEN_KEEPALIVE void webPlayDemo(int gentle)
{
    gentleMode = gentle != 0;
    reportGentle(gentle);
    playDemo(pageEdges);
}
