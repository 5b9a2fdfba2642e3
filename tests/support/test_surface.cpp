#include "tests/support/test_surface.h"

#include <cstdlib>
#include <cstring>

#include "runtime/state.h"

SDL_Surface *makeTestSurface(int pitch, uint8_t fill)
{
    // Pixels of our own so the pitch can be wider than a row.
    static_assert(SCREEN_WIDTH * 2 == 480, "row bytes");
    uint8_t *pixels = static_cast<uint8_t *>(malloc(static_cast<size_t>(pitch) * SCREEN_HEIGHT));
    memset(pixels, fill, static_cast<size_t>(pitch) * SCREEN_HEIGHT);
    SDL_Surface *surface = SDL_CreateRGBSurfaceFrom(pixels, SCREEN_WIDTH, SCREEN_HEIGHT, 16, pitch,
                                                    0xF800, 0x07E0, 0x001F, 0);
    // Hand the pixels over to the surface: SDL_FreeSurface frees them with free().
    surface->flags &= ~SDL_PREALLOC;
    return surface;
}

uint16_t pixelAt(const SDL_Surface *surface, int x, int y)
{
    // Rows are pitch / 2 pixels apart, whatever an odd pitch leaves over.
    const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
    uint16_t value;
    memcpy(&value, bytes + 2 * (y * (surface->pitch / 2) + x), 2);
    return value;
}

ScreenSurfaceScope::ScreenSurfaceScope(SDL_Surface *surface) : previous(screenSurface)
{
    screenSurface = surface;
}

ScreenSurfaceScope::~ScreenSurfaceScope()
{
    screenSurface = previous;
}

IndexBufferScope::IndexBufferScope() : previous(indexBuffer)
{
    indexBuffer = new uint8_t[INDEX_BUFFER_SIZE];
    memset(indexBuffer, 0, INDEX_BUFFER_SIZE);
}

IndexBufferScope::~IndexBufferScope()
{
    delete[] indexBuffer;
    indexBuffer = previous;
}
