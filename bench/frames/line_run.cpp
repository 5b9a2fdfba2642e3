// One frame of each line-run scene, as the timeline draws it: clear the
// screen, then draw every run of the picture as an additive line.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include "runtime/draw.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"
#include "scenes/line_run.h"

namespace {

// Frames worth measuring: mode 0 mid-slide with every run wobbling, and
// mode 1 halfway, with the whole picture on screen.
struct LineRunBenchFrame {
    LineRunMode mode;
    uint32_t modeStart;
    uint32_t t;
};
const LineRunBenchFrame lineRunBenchFrames[] = {{LINE_RUN_GRAPES, 0, 1000}, {LINE_RUN_MONOGRAM, 4144, 8144}};

void BM_LineRunFrame(benchmark::State &state)
{
    const LineRunBenchFrame &frame = lineRunBenchFrames[state.range(0)];
    SDL_Surface *surface = makeScreenSurface();
    SDL_Surface *previous = screenSurface;
    screenSurface = surface;
    uint16_t *pixels = static_cast<uint16_t *>(surface->pixels);

    // Start the mode at its first frame so local time matches the demo's.
    // The set-up builds the sine table here, outside the frames counted.
    lineRunSetUp();
    lineRunRender(pixels, frame.modeStart, frame.mode);
    for (auto _ : state) {
        clearScreen();
        lineRunRender(pixels, frame.t, frame.mode);
        benchmark::ClobberMemory();
    }
    state.SetLabel(frame.mode == LINE_RUN_GRAPES ? "mode 0, 313 runs" : "mode 1, 552 runs");

    screenSurface = previous;
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_LineRunFrame)->Arg(0)->Arg(1);

} // namespace
