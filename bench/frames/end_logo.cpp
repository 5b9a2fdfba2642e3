// A frame of the closing logo with the generated picture (run in a run
// directory): the logo's own pixels expanded through its palette.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include "bench/frames/bench_world.h"
#include "runtime/demo_times.h"
#include "runtime/state.h"
#include "scenes/end_logo.h"

namespace {

void BM_EndLogoFrame(benchmark::State &state)
{
    BenchWorld world;
    endLogoRender(world.screen, END_LOGO_START);
    for (auto _ : state) {
        endLogoRender(world.screen, 98000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EndLogoFrame);

} // namespace
