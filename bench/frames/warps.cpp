// Frames of the warped texture grid and of the fire warp with the generated
// textures (run in a run directory), the grid's cell fill on its own, and
// the fire warp's set-up table.
#include <benchmark/benchmark.h>

#include <vector>

#include <SDL/SDL.h>

#include "bench/frames/bench_world.h"
#include "runtime/demo_times.h"
#include "runtime/state.h"
#include "scenes/fire_warp.h"
#include "scenes/fire_warp_internal.h"
#include "scenes/grid_warp.h"
#include "scenes/grid_warp_internal.h"

namespace {

// One grid frame at demo time `range(0)`: the 1200 nodes, 1131 cells and
// the blit. From 75929 on the palette brightening is included.
void BM_GridWarpFrame(benchmark::State &state)
{
    BenchWorld stage;
    gridWarpRender(stage.screen, GRID_WARP_START);
    const uint32_t t = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        gridWarpRender(stage.screen, t);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridWarpFrame)->Arg(66000)->Arg(76400);

// The cell fill the frames run, alone, over the whole grid of cells with a
// steady minifying warp: texels into the index buffer and onto the screen.
void BM_FillWarpCells(benchmark::State &state)
{
    BenchWorld stage;
    const std::vector<uint8_t> texels(WARP_TEXTURE_SIZE * WARP_TEXTURE_SIZE, 7);
    const std::vector<uint16_t> colours(256, 0x1234);
    const int32_t stride = stage.screen->pitch / 2;
    uint16_t *const pixels = static_cast<uint16_t *>(stage.screen->pixels);
    for (auto _ : state) {
        for (int32_t row = 0; row < WARP_NODE_ROWS - 1; row++)
            for (int32_t column = 0; column < WARP_NODE_COLUMNS - 1; column++) {
                const int32_t u = column * 13, v = row * 11;
                const int32_t top = 8 * row + 4, left = 8 * column + 4;
                fillAndShowWarpCell(indexBuffer + top * SCREEN_WIDTH + left,
                                    pixels + top * stride + left, stride, texels.data(),
                                    colours.data(), WarpNode{u, v}, WarpNode{u + 13, v + 1},
                                    WarpNode{u - 2, v + 11}, WarpNode{u + 11, v + 12});
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWarpCells);

// One fire frame at demo time `range(0)`: the table lookup for every pixel,
// the palette phase and the blit.
void BM_FireWarpFrame(benchmark::State &state)
{
    BenchWorld stage;
    const uint32_t t = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        fireWarpRender(stage.screen, t);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FireWarpFrame)->Arg(85000)->Arg(96000);

// The fire warp's table, built once at start-up.
void BM_BuildFireWarpTable(benchmark::State &state)
{
    std::vector<uint16_t> table(FIRE_WARP_ENTRIES);
    for (auto _ : state) {
        buildFireWarpTable(table.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildFireWarpTable)->Unit(benchmark::kMillisecond);

} // namespace
