#include "bench/frames/bench_world.h"

#include <cstdlib>
#include <cstring>

#include "archive/zep_archive.h"
#include "assets/tunnel_table.h"
#include "demo/lifecycle.h"
#include "runtime/random.h"
#include "runtime/state.h"

SDL_Surface *makeBenchScreen()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800, 0x07E0, 0x001F, 0);
}

BenchWorld::BenchWorld() : screen(makeBenchScreen())
{
    screenSurface = screen;
    archive = ZEPArchive::Open("pexavine.dat", 0);
    indexBuffer = new uint8_t[INDEX_BUFFER_SIZE];
    memset(indexBuffer, 0, INDEX_BUFFER_SIZE);
    loadTunnelTable();
    seedRandom(1);
}

BenchWorld::~BenchWorld()
{
    freeTunnelTable();
    delete[] indexBuffer;
    indexBuffer = nullptr;
    delete archive;
    archive = nullptr;
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
