// What the double and quadruple tunnels share: the table they read, the
// texture's slide, the window paths, the derived palettes and the
// frame kernels that add windows of the tunnel table into the index buffer.
//
//     DrawablePicture texture = loadDrawablePicture("data/botto1.raw", archive, TUNNEL_TEXELS);
//     const uint8_t *table = borrowTunnelTable();
//     ...
//     drawTunnelPair(indexBuffer, table, texture.pixels, windows, offset);
//     ...
//     releaseDrawablePicture(&texture);
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

constexpr int TUNNEL_TEXELS = 256 * 256;
constexpr int TUNNEL_PALETTE_SIZE = 256;

// The loaded tunnel table, or an all-zero table of the same size when none
// is loaded: the kernels read every byte of it.
const uint8_t *borrowTunnelTable();

// The texture's slide: 255 added to the offset per started 10 ms since the
// first frame. A step time of NOT_STARTED (runtime/first_frame.h) means
// not started.
struct TextureSlide {
    int32_t stepTime;
    int32_t offset;
};

// Advances the slide up to demo time `t` and returns the offset's low 16 bits.
uint32_t advanceTextureSlide(TextureSlide *slide, int32_t t);

// floor(cos(argument * pi / divisor) * amplitude + centre), with the
// argument converted to double before the product. Clamped to
// 0..2 * centre so a window can never leave the table.
int32_t windowOffset(int32_t argument, double divisor, double amplitude, double centre);

// Where a 240 x 320 window of the tunnel table lies.
struct TunnelWindow {
    int32_t column; // 0..240
    int32_t row;    // 0..320
};

// Where a kernel also shows the first `rows` rows it draws, through
// `colours`, as blitIndexed of those rows would: buffer row i goes to
// `pixels` + i * `stride`. No rows (the default) shows nothing.
struct TunnelScreen {
    uint16_t *pixels = nullptr;
    int32_t stride = 0;
    int32_t rows = 0;
    const uint16_t *colours = nullptr;
};

// Buffer rows 0..rows-1 shown from screen row `screenRow` on, as
// blitIndexed(surface, buffer, colours, screenRow * pitch / 2, rows) draws
// them. No rows when `rows` is 0 or less; at most a screen's height.
TunnelScreen tunnelScreen(SDL_Surface *surface, const uint16_t *colours, int32_t screenRow,
                          int32_t rows);

// Index buffer byte 240y + x = texels[(e1 + e2 + offset) & 0xFFFF], with ek
// the entry of window k under screen pixel (x, y). Showing the rows in the
// same pass saves reading the buffer back for the blit.
void drawTunnelPair(uint8_t *indices, const uint8_t *table, const uint8_t *texels,
                    const TunnelWindow windows[2], uint32_t offset,
                    const TunnelScreen &screen = TunnelScreen());

// As drawTunnelPair with four windows, the second one mirrored: it adds its
// high byte * 256 minus its low byte, so its texture column runs backwards.
void drawTunnelQuad(uint8_t *indices, const uint8_t *table, const uint8_t *texels,
                    const TunnelWindow windows[4], uint32_t offset,
                    const TunnelScreen &screen = TunnelScreen());

// Palette effects on 256 RGB565 entries, each channel clamped to its range.
// Bright: red doubled; green and blue both the mean of doubled green and
// doubled blue (blue on the 6-bit scale).
void deriveBrightPalette(const uint16_t *source, uint16_t *out);
// Swapped: red kept; the blue level moves to green and green to blue.
void deriveSwappedPalette(const uint16_t *source, uint16_t *out);
// Flash: every channel lifted by about half its range.
void deriveFlashPalette(const uint16_t *source, uint16_t *out);
// One step of the fade to black, in place: red - 4, green - 9, blue - 9.
void fadePalette(uint16_t *palette);
