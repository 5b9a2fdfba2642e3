// The whole timeline as the demo plays it at 50 frames per second: every
// frame from demo time 0 to 100000 through renderFrame, with the generated
// assets (run in a run directory). One iteration is one frame, and a run is
// a whole number of timelines, so the time per iteration is the average
// frame of the demo.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <SDL/SDL.h>

#include "bench/frames/bench_world.h"
#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/state.h"

namespace {

constexpr uint32_t FRAME_STEP = 20;
constexpr uint32_t LAST_FRAME_TIME = 100000;
constexpr int FRAMES_PER_TIMELINE = LAST_FRAME_TIME / FRAME_STEP + 1;

// Starts the demo as the capture tool does: fresh scene state, seed 1.
void startTimeline()
{
    startUpDemo();
    seedRandom(1);
    running = 1;
    demoTime = 0;
}

void BM_WholeTimeline(benchmark::State &state)
{
    SDL_Surface *screen = makeBenchScreen();
    screenSurface = screen;
    startTimeline();
    for (auto _ : state) {
        renderFrame();
        benchmark::ClobberMemory();
        demoTime += FRAME_STEP;
        if (demoTime > LAST_FRAME_TIME) {
            state.PauseTiming();
            tearDownDemo();
            startTimeline();
            state.ResumeTiming();
        }
    }
    tearDownDemo();
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_WholeTimeline)->Iterations(FRAMES_PER_TIMELINE);

} // namespace
