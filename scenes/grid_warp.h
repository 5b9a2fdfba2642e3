// A repeating texture warped through a coarse grid of nodes.
//
// A 128 x 128 texture covers the index buffer, except a 4-pixel frame. Its
// coordinates are computed only at a 30 x 40 grid of nodes, one every 8
// pixels, and each 8 x 8 cell between four nodes is filled by interpolating
// them in 16.16 fixed point. Near the end the zoom drops and grows again,
// and the palette brightens to white.
#pragma once

#include <SDL/SDL.h>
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

// Loads "data/krid4.raw" and allocates the node grid. A picture that is
// missing, not 8-bit or smaller than 128 x 128 is replaced by a black
// texture with a black palette, so the renderer never reads outside.
void gridWarpSetUp();
void gridWarpRender(SDL_Surface *surface, uint32_t t);
void gridWarpTearDown();

// Fills the rectangle left..right x top..bottom (inclusive) of the index
// buffer with texels, interpolating the corners' texture coordinates:
// top left, top right, bottom left, bottom right. Coordinates wrap every
// 128 texels. No clipping: the rectangle must lie inside the buffer.
void fillWarpCell(int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t uTL, int32_t vTL, int32_t uTR, int32_t vTR,
                  int32_t uBL, int32_t vBL, int32_t uBR, int32_t vBR);

// The warp's zoom at demo time t.
int32_t gridWarpZoom(uint32_t t);

// Where the bulge sits after e steps of 32 ms since the scene's first frame.
WarpDrift gridWarpDrift(int32_t e);

// Texture coordinates of node (column, row) for a drift and a zoom.
WarpNode gridWarpNode(int32_t column, int32_t row, WarpDrift drift, int32_t zoom);

// One step of the closing fade to white over all 256 RGB565 entries.
void brightenPalette(uint16_t *palette);
