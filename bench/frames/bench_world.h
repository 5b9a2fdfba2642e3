// The demo as it starts, for the life of one benchmark.
#pragma once

#include <SDL/SDL.h>

// An in-memory screen surface (runtime/screen_surface.h) as the demo's
// screen surface, and the demo started on it as it starts (startUpDemo:
// the run directory's archive under the demo's limits, the index buffer,
// the tunnel table and every scene's set-up), with rand seeded with 1;
// torn down as the demo is. Run the benchmarks in a run directory so the
// scenes find their assets. The mode is the demo's own: gentle when
// PEXAVINE_GENTLE asks for it, so one program measures either mode.
struct BenchWorld {
    SDL_Surface *screen;
    BenchWorld();
    ~BenchWorld();
    BenchWorld(const BenchWorld &) = delete;
    BenchWorld &operator=(const BenchWorld &) = delete;
};
