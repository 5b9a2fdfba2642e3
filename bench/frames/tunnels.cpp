// One frame of each tunnel scene, with the generated table and textures
// (run in a run directory), and the two frame kernels on their own.
#include <benchmark/benchmark.h>

#include <vector>

#include <SDL/SDL.h>

#include "bench/frames/bench_world.h"
#include "assets/tunnel_table.h"
#include "runtime/demo_times.h"
#include "runtime/state.h"
#include "scenes/double_tunnel.h"
#include "scenes/quad_tunnel.h"
#include "scenes/tunnel_common.h"

namespace {

// A full-screen frame in the swapped-palette stretch, drawn again and again.
void BM_DoubleTunnelFrame(benchmark::State &state)
{
    BenchWorld world;
    doubleTunnelRender(world.screen, DOUBLE_TUNNEL_START);
    for (auto _ : state) {
        doubleTunnelRender(world.screen, 35000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DoubleTunnelFrame);

// A full-screen frame after the slide-in, drawn again and again.
void BM_QuadTunnelFrame(benchmark::State &state)
{
    BenchWorld world;
    quadTunnelRender(world.screen, QUAD_TUNNEL_START);
    for (auto _ : state) {
        quadTunnelRender(world.screen, 50000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuadTunnelFrame);

std::vector<uint8_t> makeTexels()
{
    std::vector<uint8_t> texels(TUNNEL_TEXELS);
    for (int i = 0; i < TUNNEL_TEXELS; i++)
        texels[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return texels;
}

void BM_TunnelPairKernel(benchmark::State &state)
{
    BenchWorld world;
    const std::vector<uint8_t> texels = makeTexels();
    const TunnelWindow windows[2] = {{60, 80}, {173, 301}};
    for (auto _ : state) {
        drawTunnelPair(indexBuffer, tunnelTable, texels.data(), windows, 1275);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TunnelPairKernel);

void BM_TunnelQuadKernel(benchmark::State &state)
{
    BenchWorld world;
    const std::vector<uint8_t> texels = makeTexels();
    const TunnelWindow windows[4] = {{60, 80}, {173, 301}, {120, 160}, {5, 17}};
    for (auto _ : state) {
        drawTunnelQuad(indexBuffer, tunnelTable, texels.data(), windows, 1275);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TunnelQuadKernel);

} // namespace
