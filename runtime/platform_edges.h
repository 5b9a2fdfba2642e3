// What the demo's main loop asks of the platform it plays on. The native
// program (demo/main.cpp) and the browser build (web/) each fill in one
// table; the loop itself (demo/player.h) is the same everywhere.
#pragma once

#include <cstdint>

struct PlatformEdges {
    // Shows the frame just drawn into the screen surface.
    void (*presentFrame)();
    // Starts the soundtrack together with the demo clock, and stops it.
    void (*startMusic)();
    void (*stopMusic)();
    // Takes in the user's input once per pass of the loop. False when the
    // loop must end before another frame (the window was closed); a key or
    // a tap that ends the demo clears `running` instead, and the pass goes
    // on, so one more frame may still be shown.
    bool (*takeInput)();
    // Hands the processor back to the platform for about `ms` milliseconds
    // while no frame is due.
    void (*wait)(uint32_t ms);
    // The clock's source: milliseconds since the clock started (startClock),
    // read once a pass, after the input. The loop smooths this time and
    // turns it into demo time (runtime/clock.h); the source only says how
    // far the play has gone, by the platform's own measure.
    uint32_t (*elapsedTime)();
};
