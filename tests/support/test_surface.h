// In-memory screen surfaces for tests: the same RGB565 layout the demo
// draws into, with no display.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

// A 240 x 320 RGB565 surface whose rows are `pitch` bytes apart (480 or
// more), filled with `fill` bytes. Released with SDL_FreeSurface.
SDL_Surface *makeTestSurface(int pitch = 480, uint8_t fill = 0);

// Pixel (x, y) of a 16-bit surface.
uint16_t pixelAt(const SDL_Surface *surface, int x, int y);

// Makes `surface` the demo's screen surface for the life of the object and
// restores the previous one afterwards.
struct ScreenSurfaceScope {
    explicit ScreenSurfaceScope(SDL_Surface *surface);
    ~ScreenSurfaceScope();
    SDL_Surface *previous;
};

// Gives the demo a zeroed index buffer for the life of the object.
struct IndexBufferScope {
    IndexBufferScope();
    ~IndexBufferScope();
    uint8_t *previous;
};
