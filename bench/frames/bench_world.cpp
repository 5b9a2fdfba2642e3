/*
 * Installs an owned in-memory surface as the demo's screen before start-up and clears the global
 * before freeing it; seeding after start-up gives the frames seed 1 whatever start-up did.
 */
#include "bench/frames/bench_world.h"

#include <cstdlib>

#include "demo/gentle_setting.h"
#include "demo/lifecycle.h"
#include "runtime/gentle.h"
#include "runtime/random.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"

BenchWorld::BenchWorld() : screen(makeScreenSurface())
{
    screenSurface = screen;
    gentleMode = gentleRequested(getenv("PEXAVINE_GENTLE"));
    startUpDemo();
    seedRandom(1);
}

BenchWorld::~BenchWorld()
{
    tearDownDemo();
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
