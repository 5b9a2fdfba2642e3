// A repeating texture warped through a coarse grid of nodes.
#include "scenes/grid_warp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "assets/indexed_image.h"
#include "runtime/draw.h"
#include "runtime/demo_times.h"
#include "runtime/first_frame.h"
#include "runtime/gentle.h"
#include "runtime/palette.h"
#include "runtime/state.h"
#include "scenes/grid_warp_internal.h"

namespace {

// Gentle mode (runtime/gentle.h): the warp flickers over small and large
// areas alike, so its lightness keeps only 64/256 of its range around a
// dark grey; darkened, its oranges would count as saturated red, so their
// saturation keeps 160/256.
constexpr SoftTone GENTLE_TONE = {48, 64, 160};
SoftPalette gentleColours;

constexpr int32_t TEXTURE_PIXELS = WARP_TEXTURE_SIZE * WARP_TEXTURE_SIZE;
constexpr int32_t NODE_COUNT = WARP_NODE_COLUMNS * WARP_NODE_ROWS;
constexpr int32_t CELL_SIZE = WARP_CELL_SIZE;
constexpr int32_t BORDER_WIDTH = 4;

constexpr uint32_t LAST_STEADY_ZOOM_TIME = GRID_WARP_START + GRID_WARP_LAST_STEADY_ZOOM;
constexpr uint32_t BRIGHTEN_TIME = GRID_WARP_START + GRID_WARP_BRIGHTEN_FROM;

WarpNode *nodes = nullptr;
DrawablePicture picture{};  // 128 x 128 texels, row by row
// The picture's palette, copied at set-up and brightened in place. Reached
// through a pointer: the cell loop then takes fewer instructions a frame
// than with the array itself.
uint16_t paletteCopy[256];
uint16_t *palette = paletteCopy;
uint8_t *target = nullptr;  // the shared index buffer
int32_t firstFrameTime = NOT_STARTED;

// Float to integer toward zero, held inside the 32-bit range.
inline int32_t truncToInt32(float value)
{
    if (!(value > -2147483648.0f))
        return INT32_MIN;
    if (!(value < 2147483648.0f))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Eight 16-bit lanes, one per row of a cell. GCC and Clang turn the
// arithmetic on it into vector instructions wherever the processor has
// them, and into plain integer code where it has none.
typedef uint16_t CellLanes __attribute__((vector_size(16)));

inline CellLanes splat(uint32_t value)
{
    const uint16_t lane = static_cast<uint16_t>(value);
    return CellLanes{lane, lane, lane, lane, lane, lane, lane, lane};
}

// The texel offsets of an 8 x 8 cell, column by column: lane y of
// offsets[x] is the texel of pixel (x, y). The cell interpolates its
// corners down both edges, then along each row with the row's span rounded
// down to whole texels. Over eight rows and eight columns every division of
// that interpolation is exact: edge steps and spans are whole texels
// divided by 8, so every coordinate reached is a whole number of eighths of
// a texel. Only the texture's seven integer bits and the three bits below
// them decide a texel, so the cell is worked out in eighths, modulo 2^16,
// all eight rows at once, each step moving every row one column on.
inline void cellOffsets(CellLanes offsets[CELL_SIZE], WarpNode topLeft, WarpNode topRight,
                        WarpNode bottomLeft, WarpNode bottomRight)
{
    // Unsigned arithmetic wraps like two's complement, without undefined
    // behaviour.
    const auto eighths = [](int32_t whole) { return static_cast<uint32_t>(whole) << 3; };
    const auto change = [](int32_t from, int32_t to) {
        return static_cast<uint32_t>(to) - static_cast<uint32_t>(from);
    };
    const CellLanes rowNumbers = {0, 1, 2, 3, 4, 5, 6, 7};
    CellLanes u = splat(eighths(topLeft.u)) + rowNumbers * splat(change(topLeft.u, bottomLeft.u));
    CellLanes v = splat(eighths(topLeft.v)) + rowNumbers * splat(change(topLeft.v, bottomLeft.v));
    const CellLanes rightU =
        splat(eighths(topRight.u)) + rowNumbers * splat(change(topRight.u, bottomRight.u));
    const CellLanes rightV =
        splat(eighths(topRight.v)) + rowNumbers * splat(change(topRight.v, bottomRight.v));
    // Each row's span rounded down to whole texels, over 8 columns.
    const CellLanes du = (rightU - u) >> 3;
    const CellLanes dv = (rightV - v) >> 3;

    // (v >> 3 & 127) * 128 + (u >> 3 & 127)
    for (int32_t x = 0; x < CELL_SIZE; x++) {
        offsets[x] = ((v << 4) & 0x3F80) | ((u >> 3) & 127);
        u += du;
        v += dv;
    }
}

// Shows the 4-pixel border around the cells from the index buffer, as
// blitIndexed of the whole buffer would.
void showCellBorder(SDL_Surface *surface, const uint8_t *indices, const uint16_t *colours)
{
    const int32_t stride = surface->pitch / 2;
    const int32_t lastCellRow = SCREEN_HEIGHT - BORDER_WIDTH;
    blitIndexed(surface, indices, colours, 0, BORDER_WIDTH);
    blitIndexed(surface, indices + lastCellRow * SCREEN_WIDTH, colours, lastCellRow * stride,
                BORDER_WIDTH);
    uint16_t *shown = static_cast<uint16_t *>(surface->pixels) + BORDER_WIDTH * stride;
    const uint8_t *row = indices + BORDER_WIDTH * SCREEN_WIDTH;
    for (int32_t y = BORDER_WIDTH; y < lastCellRow; y++, row += SCREEN_WIDTH, shown += stride)
        for (int32_t x = 0; x < BORDER_WIDTH; x++) {
            shown[x] = colours[row[x]];
            shown[SCREEN_WIDTH - BORDER_WIDTH + x] = colours[row[SCREEN_WIDTH - BORDER_WIDTH + x]];
        }
}

} // namespace

void fillAndShowWarpCell(uint8_t *row, uint16_t *shown, int32_t stride, const uint8_t *texels,
                         const uint16_t *colours, WarpNode topLeft, WarpNode topRight,
                         WarpNode bottomLeft, WarpNode bottomRight)
{
    CellLanes offsets[CELL_SIZE];
    cellOffsets(offsets, topLeft, topRight, bottomLeft, bottomRight);
    for (int32_t y = 0; y < CELL_SIZE; y++, row += SCREEN_WIDTH, shown += stride)
        for (int32_t x = 0; x < CELL_SIZE; x++) {
            const uint8_t texel = texels[offsets[x][y]];
            row[x] = texel;
            shown[x] = colours[texel];
        }
}

void gridWarpSetUp()
{
    nodes = new (std::nothrow) WarpNode[NODE_COUNT];
    picture = loadDrawablePicture("data/krid4.raw", archive, TEXTURE_PIXELS);
    target = indexBuffer;
    firstFrameTime = NOT_STARTED;

    memcpy(palette, picture.palette, sizeof paletteCopy);
    palette[0] = 0;
}

int32_t gridWarpZoom(uint32_t t)
{
    // The zoom drops from 10 to 1, then grows by one every 16 ms.
    if (t <= LAST_STEADY_ZOOM_TIME)
        return 10;
    return static_cast<int32_t>((t - (LAST_STEADY_ZOOM_TIME + 1)) >> 4) + 1;
}

WarpDrift gridWarpDrift(int32_t e)
{
    const float steps = static_cast<float>(e);
    const float xTurn = steps / 74.0f;
    const float yTurn = steps / 64.0f;
    WarpDrift drift;
    drift.cx = static_cast<int32_t>(std::sin(static_cast<double>(xTurn)) * 220.0);
    drift.cy = static_cast<int32_t>(std::cos(static_cast<double>(yTurn)) * 220.0);
    return drift;
}

WarpNode gridWarpNode(int32_t column, int32_t row, WarpDrift drift, int32_t zoom)
{
    const int32_t dx = 16 * column + drift.cx - 240;
    const int32_t dy = 16 * row + drift.cy - 320;
    // The distance term grows with the squared distance from the bulge;
    // 10000 keeps it away from 0 at the bulge itself.
    int32_t d = std::abs(dx * dx + dy * dy + 10000) >> 6;
    if (d == 0)
        d = 1;

    // Single precision throughout, one rounding per operation. The v
    // offset is taken from 3840 like u, which shifts the picture upwards.
    const float z = static_cast<float>(zoom);
    const float distance = static_cast<float>(d);
    const float cx = static_cast<float>(drift.cx);
    const float cy = static_cast<float>(drift.cy);
    const float uOffset = static_cast<float>(256 * column + drift.cx - 3840);
    const float vOffset = static_cast<float>(256 * row + drift.cy - 3840);
    const float u = uOffset * z / distance + 240.0f + cx;
    const float v = vOffset * z / distance + 320.0f + cy;
    return WarpNode{truncToInt32(u), truncToInt32(v)};
}

void brightenPalette(uint16_t *colours)
{
    stepPalette(colours, 9, 9, 4);
}

void gridWarpRender(SDL_Surface *surface, uint32_t t)
{
    if (!nodes || !target)
        return;

    // The frame around the cells is never drawn: clear it once.
    if (startOnce(&firstFrameTime, static_cast<int32_t>(t)))
        memset(target, 0, INDEX_BUFFER_SIZE);
    const int32_t e = static_cast<int32_t>(t - static_cast<uint32_t>(firstFrameTime)) >> 5;
    const int32_t zoom = gridWarpZoom(t);
    const WarpDrift drift = gridWarpDrift(e);

    WarpNode *node = nodes;
    for (int32_t row = 0; row < WARP_NODE_ROWS; row++)
        for (int32_t column = 0; column < WARP_NODE_COLUMNS; column++)
            *node++ = gridWarpNode(column, row, drift, zoom);

    // The palette depends on the time alone: step it first, so each cell
    // can be shown as soon as it is filled.
    if (t >= BRIGHTEN_TIME)
        brightenPalette(palette);

    const uint16_t *const colours = shownPalette(palette, &gentleColours, GENTLE_TONE);
    const int32_t stride = surface->pitch / 2;
    uint16_t *const pixels = static_cast<uint16_t *>(surface->pixels);
    for (int32_t row = 0; row < WARP_NODE_ROWS - 1; row++) {
        const WarpNode *above = nodes + row * WARP_NODE_COLUMNS;
        const WarpNode *below = above + WARP_NODE_COLUMNS;
        const int32_t top = CELL_SIZE * row + BORDER_WIDTH;
        for (int32_t column = 0; column < WARP_NODE_COLUMNS - 1; column++) {
            const int32_t left = CELL_SIZE * column + BORDER_WIDTH;
            fillAndShowWarpCell(target + SCREEN_WIDTH * top + left, pixels + top * stride + left,
                                stride, picture.pixels, colours, above[column], above[column + 1],
                                below[column], below[column + 1]);
        }
    }
    showCellBorder(surface, target, colours);
}

void gridWarpTearDown()
{
    delete[] nodes;
    nodes = nullptr;
    releaseDrawablePicture(&picture);
    target = nullptr;
}
