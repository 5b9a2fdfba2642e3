// Frames of the bouncing lens scene with the generated pictures (run in a
// run directory): a bouncing frame with the whole lens on screen, a torn
// frame, and the lens blit on its own.
#include <benchmark/benchmark.h>

#include <vector>

#include <SDL/SDL.h>

#include "bench/frames/bench_world.h"
#include "runtime/demo_times.h"
#include "runtime/state.h"
#include "scenes/lens.h"
#include "scenes/lens_internal.h"

namespace {

// Starts the scene at its first frame and warms it up to time `t`.
void warmUp(BenchWorld &world, uint32_t t)
{
    for (uint32_t warm = LENS_START; warm < t; warm += 500)
        lensRender(world.screen, warm);
}

// 17000: swing at its full 112, the whole lens inside the screen.
void BM_LensBouncingFrame(benchmark::State &state)
{
    BenchWorld world;
    warmUp(world, 17000);
    for (auto _ : state) {
        lensRender(world.screen, 17000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LensBouncingFrame);

// 21500: rows torn to the right, the lens still bouncing.
void BM_LensTornFrame(benchmark::State &state)
{
    BenchWorld world;
    warmUp(world, 21500);
    for (auto _ : state) {
        lensRender(world.screen, 21500);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LensTornFrame);

// The lens alone: 128 rows of mask tests and table reads at column 60.
void BM_LensBlit(benchmark::State &state)
{
    std::vector<uint8_t> picture(INDEX_BUFFER_SIZE), mask(LENS_SIZE * LENS_SIZE), buffer(INDEX_BUFFER_SIZE);
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = static_cast<uint8_t>(i * 7);
    for (int y = 0; y < LENS_SIZE; y++)
        for (int x = 0; x < LENS_SIZE; x++)
            mask[y * LENS_SIZE + x] = (x - 64) * (x - 64) + (y - 64) * (y - 64) <= 63 * 63;
    std::vector<int32_t> table(LENS_SIZE * LENS_SIZE);
    buildLensTable(mask.data(), table.data());
    for (auto _ : state) {
        drawLens(buffer.data(), picture.data(), mask.data(), table.data(), 60, 100);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LensBlit);

} // namespace
