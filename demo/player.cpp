/*
 * Runs the shared main loop over a platform's edges and sets the demo up and tears it down around
 * it.
 */
#include "demo/player.h"

#include <ctime>

#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/state.h"

void playDemo(const PlatformEdges &edges)
{
    // Set before start-up because renderFrame clears it past the timeline's end, which would
    // otherwise end a repeated play at once.
    running = 1;
    startUpDemo();
    edges.startMusic();
    startClock();
    seedRandom(static_cast<uint32_t>(time(nullptr)));

    while (running) {
        if (!edges.takeInput())
            break;
        if (advanceClock(smoothClock(edges.elapsedTime()))) {
            renderFrame();
            edges.presentFrame();
        } else {
            edges.wait(1);
        }
    }

    edges.stopMusic();
    tearDownDemo();
}
