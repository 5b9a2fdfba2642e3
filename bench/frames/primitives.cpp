// The drawing primitives against two baselines measured in the same run:
// a plain copy of one frame, and SDL's own blit of an 8-bit palettized
// surface onto an RGB565 one (the job blitIndexed does).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <SDL/SDL.h>

#include "runtime/draw.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"

namespace {

// The same pattern for every benchmark, so both blits read identical indices; the xor term changes
// every 128 bytes.
std::vector<uint8_t> makeIndices()
{
    std::vector<uint8_t> indices(INDEX_BUFFER_SIZE);
    for (int i = 0; i < INDEX_BUFFER_SIZE; i++)
        indices[i] = static_cast<uint8_t>((i * 37) ^ (i >> 7));
    return indices;
}

std::vector<uint16_t> makePalette()
{
    std::vector<uint16_t> colours(256);
    // i = 255 gives 0xF800 | 0x07E0 | 0 = 0xFFE0; each shifted value fits its RGB565 field.
    for (int i = 0; i < 256; i++)
        colours[i] = static_cast<uint16_t>((i >> 3) << 11 | (i >> 2) << 5 | (255 - i) >> 3);
    return colours;
}

void BM_MemcpyFrame(benchmark::State &state)
{
    // One RGB565 frame: 240 × 320 × 2 = 153600 bytes.
    std::vector<uint8_t> from(SCREEN_WIDTH * SCREEN_HEIGHT * 2, 7), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

void BM_SdlBlit8To565(benchmark::State &state)
{
    SDL_Surface *screen = makeScreenSurface();
    SDL_Surface *source = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 8, 0, 0, 0, 0);
    std::vector<uint8_t> indices = makeIndices();
    // The surface's pitch may exceed 240, so rows are copied one at a time at source->pitch.
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        memcpy(static_cast<uint8_t *>(source->pixels) + y * source->pitch, &indices[y * SCREEN_WIDTH],
               SCREEN_WIDTH);
    SDL_Color colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 3), 0};
    // This palette is what SDL converts through on every blit.
    SDL_SetColors(source, colours, 0, 256);
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, screen, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_SdlBlit8To565);

void BM_BlitIndexed(benchmark::State &state)
{
    SDL_Surface *screen = makeScreenSurface();
    std::vector<uint8_t> indices = makeIndices();
    std::vector<uint16_t> colours = makePalette();
    for (auto _ : state) {
        blitIndexed(screen, indices.data(), colours.data(), 0, SCREEN_HEIGHT);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_BlitIndexed);

void BM_ClearScreen(benchmark::State &state)
{
    SDL_Surface *screen = makeScreenSurface();
    // clearScreen takes no surface and works on the global one, so it is set here.
    screenSurface = screen;
    for (auto _ : state) {
        clearScreen();
        benchmark::ClobberMemory();
    }
    // Reset before freeing, so the global never points at a freed surface.
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_ClearScreen);

// A frame's worth of lines: 552 runs of typical length, some of them
// wobbling off the horizontal, some partly off screen.
void BM_AdditiveLines552(benchmark::State &state)
{
    SDL_Surface *screen = makeScreenSurface();
    screenSurface = screen;
    uint16_t *pixels = static_cast<uint16_t *>(screen->pixels);
    for (auto _ : state) {
        for (int i = 0; i < 552; i++) {
            // Rows spread from 18 (i = 0) to 302 (i = 551).
            const int y = 18 + (i * 285) / 552;
            const int left = 89 + (i * 7) % 40, right = left + 10 + (i * 13) % 30;
            const int wobble = (i % 11) - 5;
            // 319 − y mirrors the rows, the wobble of −5..5 tilts the end point, and the i % 3 and
            // i % 5 terms vary each run's length.
            drawAdditiveLine(pixels, left - (i % 3), 319 - y, right + (i % 5), 319 - y + wobble,
                             0x4200 + (i & 0x1F));
        }
        benchmark::ClobberMemory();
    }
    screenSurface = nullptr;
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_AdditiveLines552);

} // namespace
