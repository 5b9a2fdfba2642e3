// The drawing primitives shared by the timeline and the scenes. All of them
// work on the locked screen surface.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "assets/screen_geometry.h"

// Sets the first 2 * w bytes of each of the screen surface's rows to 0.
void clearScreen();

// The one black fill: sets the first 2 * w bytes of each of the surface's
// first `rows` rows to 0 (none when `rows` is 0 or less).
void clearRows(SDL_Surface *surface, int32_t rows);

// Expands `rows` rows of SCREEN_WIDTH palette indices onto the surface through a
// 256-entry RGB565 palette, starting `startPixel` pixels from the surface's
// first pixel and stepping one pitch per row.
void blitIndexed(SDL_Surface *surface, const uint8_t *source, const uint16_t *colours,
                 int32_t startPixel, uint32_t rows);

// One screen row of texel reads through 16-bit texel offsets, eight a
// round: each texel goes into the index row and, through the palette, onto
// the screen row while it is at hand, so the row is never read back.
inline void showTexelRow(uint8_t *indices, uint16_t *shown, const uint16_t *offsets,
                         const uint8_t *texels, const uint16_t *colours)
{
    for (int x = 0; x < SCREEN_WIDTH; x += 8) {
        const uint8_t a = texels[offsets[x]], b = texels[offsets[x + 1]];
        const uint8_t c = texels[offsets[x + 2]], d = texels[offsets[x + 3]];
        const uint8_t e = texels[offsets[x + 4]], f = texels[offsets[x + 5]];
        const uint8_t g = texels[offsets[x + 6]], h = texels[offsets[x + 7]];
        indices[x] = a; indices[x + 1] = b; indices[x + 2] = c; indices[x + 3] = d;
        indices[x + 4] = e; indices[x + 5] = f; indices[x + 6] = g; indices[x + 7] = h;
        shown[x] = colours[a]; shown[x + 1] = colours[b];
        shown[x + 2] = colours[c]; shown[x + 3] = colours[d];
        shown[x + 4] = colours[e]; shown[x + 5] = colours[f];
        shown[x + 6] = colours[g]; shown[x + 7] = colours[h];
    }
}

// Bresenham line through both end points that adds `colour` to every pixel
// with per-channel saturation. Pixels outside columns 0..238 and rows
// 0..318 are skipped one by one. The stride comes from the screen surface.
void drawAdditiveLine(uint16_t *pixels, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      uint32_t colour);

// Adds two RGB565 values channel by channel, each channel saturating at its maximum.
inline uint16_t addSaturated565(uint32_t pixel, uint32_t colour)
{
    uint32_t blue = (pixel & 0x001F) + (colour & 0x001F);
    uint32_t green = (pixel & 0x07E0) + (colour & 0x07E0);
    uint32_t red = (pixel & 0xF800) + (colour & 0xF800);
    if (blue > 0x001F) blue = 0x001F;
    if (green > 0x07E0) green = 0x07E0;
    if (red > 0xF800) red = 0xF800;
    return static_cast<uint16_t>(red | green | blue);
}
