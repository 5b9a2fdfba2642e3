#include "bench/frames/bench_world.h"

#include "demo/lifecycle.h"
#include "runtime/random.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"

BenchWorld::BenchWorld() : screen(makeScreenSurface())
{
    screenSurface = screen;
    startUpDemo();
    seedRandom(1);
}

BenchWorld::~BenchWorld()
{
    tearDownDemo();
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
