// A frame of the closing logo with the generated picture (run in a run
// directory): the logo's own pixels expanded through its palette.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include "archive/zep_archive.h"
#include "runtime/state.h"
#include "scenes/end_logo.h"

namespace {

void BM_EndLogoFrame(benchmark::State &state)
{
    SDL_Surface *screen =
        SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800, 0x07E0, 0x001F, 0);
    screenSurface = screen;
    archive = ZEPArchive::Open("pexavine.dat", 0);
    endLogoSetUp();
    endLogoRender(screen, 96620);
    for (auto _ : state) {
        endLogoRender(screen, 98000);
        benchmark::ClobberMemory();
    }
    endLogoTearDown();
    delete archive;
    archive = nullptr;
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_EndLogoFrame);

} // namespace
