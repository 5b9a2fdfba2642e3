// The whole timeline as the demo plays it at 50 frames per second: every
// frame from demo time 0 to 100000 through renderFrame, with the generated
// assets (run in a run directory), rendered by the demo's own schedule as
// the capture tool renders it. One iteration is one frame, so the time per
// iteration is the average frame of the demo. Gentle when PEXAVINE_GENTLE
// asks for it, as the demo plays.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <cstdlib>

#include "demo/gentle_setting.h"
#include "demo/schedule.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"

namespace {

constexpr FrameSchedule WHOLE_TIMELINE = {0, 100000, 20, 1};

// Called after each frame. The timing starts after the first frame, so the
// start-up before it stays out; every later frame is one iteration, and the
// call after the last frame, one past the iterations, stops the timing
// before the tear-down.
bool nextIteration(const ScheduledFrame &, void *context)
{
    return static_cast<benchmark::State *>(context)->KeepRunning();
}

void BM_WholeTimeline(benchmark::State &state)
{
    SDL_Surface *screen = makeScreenSurface();
    screenSurface = screen;
    FrameSchedule schedule = WHOLE_TIMELINE;
    schedule.gentle = gentleRequested(getenv("PEXAVINE_GENTLE"));
    renderSchedule(schedule, nextIteration, &state);
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_WholeTimeline)->Iterations(static_cast<int64_t>(scheduledFrames(WHOLE_TIMELINE)) - 1);

} // namespace
