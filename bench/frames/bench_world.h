// What the scenes expect from start-up, for the life of one benchmark.
#pragma once

#include <SDL/SDL.h>

// An in-memory 240 x 320 RGB565 surface like the demo's screen.
SDL_Surface *makeBenchScreen();

// The screen (as the demo's screen surface), the run directory's archive,
// a zeroed index buffer and the tunnel table; rand seeded with 1. Run the
// benchmarks in a run directory so the scenes find their assets.
struct BenchWorld {
    SDL_Surface *screen;
    BenchWorld();
    ~BenchWorld();
    BenchWorld(const BenchWorld &) = delete;
    BenchWorld &operator=(const BenchWorld &) = delete;
};
