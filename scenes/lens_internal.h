// The lens scene's pieces, for its tests and benchmarks.
#pragma once

#include <cstdint>

constexpr int LENS_SIZE = 128;
constexpr int32_t LENS_MAX_SWING = 112;

// Fills the lens table (LENS_SIZE * LENS_SIZE entries) from the mask: each
// non-zero mask pixel gets the offset, in 240-wide picture addressing, of the
// picture pixel it shows relative to the lens's top-left corner. Entries of
// zero mask pixels are not written.
void buildLensTable(const uint8_t *mask, int32_t *table);

// The swing of the bounce at demo time t for a scene that started at
// startTime: one pixel more every 64 ms, at most LENS_MAX_SWING.
uint32_t lensSwing(uint32_t t, uint32_t startTime);

// Top-left corner of the lens at demo time t with the given swing. Before
// 22100 lx lies in 1..113 and ly in 6..186; afterwards lx slides right.
void lensPosition(uint32_t t, uint32_t swing, int32_t *lx, int32_t *ly);

// Draws the lens with its top-left corner at (lx, ly) into a 240 x 320
// buffer, reading the picture through the table. Columns outside 0..239 are
// clipped as a strip per row; rows are not clipped, so ly must keep the lens
// inside the buffer (0..192), and the picture must hold every byte that
// (ly * 240 + lx) + table entry reaches.
void drawLens(uint8_t *buffer, const uint8_t *picture, const uint8_t *mask, const int32_t *table,
              int32_t lx, int32_t ly);
