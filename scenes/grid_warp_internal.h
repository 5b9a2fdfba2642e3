// The grid warp's pieces, for its tests and benchmarks.
#pragma once

#include <cstdint>

// Texture coordinates of one grid node, in whole texels.
struct WarpNode {
    int32_t u;
    int32_t v;
};

// The point the warp bulges around, as an offset from the screen centre.
struct WarpDrift {
    int32_t cx;
    int32_t cy;
};

constexpr int WARP_NODE_COLUMNS = 30;
constexpr int WARP_NODE_ROWS = 40;
constexpr int WARP_TEXTURE_SIZE = 128;
constexpr int WARP_CELL_SIZE = 8;

// Fills one 8 x 8 cell of an index buffer (240 bytes a row), `indices` at
// its top-left pixel, with texels of a 128 x 128 texture interpolated from
// the texture coordinates of its corners, which wrap every 128 texels: top
// left, top right, bottom left, bottom right. Each texel is shown through
// `colours` at `shown` (the same pixel of a surface `stride` pixels a row)
// while it is at hand.
void fillAndShowWarpCell(uint8_t *indices, uint16_t *shown, int32_t stride, const uint8_t *texels,
                         const uint16_t *colours, WarpNode topLeft, WarpNode topRight,
                         WarpNode bottomLeft, WarpNode bottomRight);

// The warp's zoom at demo time t.
int32_t gridWarpZoom(uint32_t t);

// Where the bulge sits after e steps of 32 ms since the scene's first frame.
WarpDrift gridWarpDrift(int32_t e);

// Texture coordinates of node (column, row) for a drift and a zoom.
WarpNode gridWarpNode(int32_t column, int32_t row, WarpDrift drift, int32_t zoom);

// One step of the closing fade to white over all 256 RGB565 entries.
void brightenPalette(uint16_t *palette);
