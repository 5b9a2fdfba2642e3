// The demo's main loop, the same on every platform: the platform hands over
// its edges (runtime/platform_edges.h) and the loop plays the timeline once,
// at 50 frames a second of demo time, until it ends or the user stops it.
#pragma once

#include "runtime/platform_edges.h"

// Plays the demo once from its beginning, with the screen surface already
// set: start-up, the music, a clean clock and a seed from the wall clock,
// then one frame whenever the platform's time source has moved the clock
// on a 20 ms step, and a wait of 1 ms whenever it has not, until
// `running` is cleared or the platform says to stop; then the music stops
// and the demo is torn down. Every call starts afresh.
void playDemo(const PlatformEdges &edges);
