// Flight through two tunnels added together, opened by a widening band.
#include "scenes/double_tunnel.h"
#include "scenes/double_tunnel_internal.h"

#include <cstring>

#include "assets/indexed_image.h"
#include "runtime/demo_times.h"
#include "runtime/draw.h"
#include "runtime/first_frame.h"
#include "runtime/gentle.h"
#include "runtime/state.h"
#include "scenes/tunnel_common.h"

namespace {

// Gentle mode (runtime/gentle.h): the rushing texture and the palette
// changes swing the lightness of small areas; it keeps 104/256 of its
// range around a dark grey, with every hue kept.
constexpr SoftTone GENTLE_TONE = {48, 104, 256};
SoftPalette gentleColours;

// Demo times at which the presentation changes.
constexpr int32_t BRIGHT_FROM = DOUBLE_TUNNEL_START + DOUBLE_TUNNEL_BRIGHT_FROM;
constexpr int32_t SWAPPED_FROM = DOUBLE_TUNNEL_START + DOUBLE_TUNNEL_SWAPPED_FROM;
constexpr int32_t BRIGHT_AGAIN_FROM = DOUBLE_TUNNEL_START + DOUBLE_TUNNEL_BRIGHT_AGAIN_FROM;
constexpr int32_t PICTURE_AGAIN_FROM = DOUBLE_TUNNEL_START + DOUBLE_TUNNEL_PICTURE_AGAIN_FROM;
constexpr int32_t CLOSING_FROM = DOUBLE_TUNNEL_START + DOUBLE_TUNNEL_CLOSING_FROM;

// The opening band grows by this many rows every BAND_STEP_MS.
constexpr int32_t BAND_ROWS = 40;
constexpr int32_t BAND_STEP_MS = 169;

const uint8_t *table;
DrawablePicture texture;
uint16_t *brightPalette;
uint16_t *swappedPalette;
int32_t firstFrameTime;
TextureSlide slide;
int32_t closeTime;

// Presents the first `rows` rows of the index buffer from screen row `screenRow` on.
void present(SDL_Surface *surface, const uint16_t *palette, int32_t screenRow, int32_t rows)
{
    if (rows > 0)
        blitIndexed(surface, indexBuffer, palette, screenRow * surface->pitch / 2,
                    static_cast<uint32_t>(rows));
}

// What a frame shows: the buffer's first `rows` rows from screen row
// `screenRow` on through `palette`, and `blackRows` black rows at the top.
struct Presentation {
    const uint16_t *palette;
    int32_t screenRow;
    int32_t rows;
    int32_t blackRows;
};

// The picture falls off the bottom of the screen, uncovering black.
Presentation closingAt(int32_t t)
{
    startOnce(&closeTime, t);
    const int64_t since = static_cast<int64_t>(t) - closeTime;
    const int64_t fall = since * since / 800;
    Presentation shown{texture.palette, 0, 0, SCREEN_HEIGHT};
    if (fall <= SCREEN_HEIGHT - 1) {
        shown.screenRow = static_cast<int32_t>(fall);
        shown.rows = SCREEN_HEIGHT - shown.screenRow;
        shown.blackRows = shown.screenRow;
    }
    return shown;
}

Presentation presentationAt(int32_t t)
{
    if (t < BRIGHT_FROM) {
        // The band opens from the middle, showing the top rows of the buffer.
        int32_t rows = BAND_ROWS * ((t - firstFrameTime) / BAND_STEP_MS);
        if (rows > SCREEN_HEIGHT)
            rows = SCREEN_HEIGHT;
        return Presentation{texture.palette, (SCREEN_HEIGHT - rows) / 2, rows, 0};
    }
    if (t < SWAPPED_FROM)
        return Presentation{brightPalette, 0, SCREEN_HEIGHT, 0};
    if (t < BRIGHT_AGAIN_FROM)
        return Presentation{swappedPalette, 0, SCREEN_HEIGHT, 0};
    if (t < PICTURE_AGAIN_FROM)
        return Presentation{brightPalette, 0, SCREEN_HEIGHT, 0};
    if (t < CLOSING_FROM)
        return Presentation{texture.palette, 0, SCREEN_HEIGHT, 0};
    return closingAt(t);
}

} // namespace

void doubleTunnelWindows(int32_t t, TunnelWindow windows[2])
{
    const int32_t q = t >> 4;
    windows[0].column = windowOffset(q + 400, 123.0, 60.0, 120.0);
    windows[0].row = windowOffset(q + 400, 146.0, 80.0, 160.0);
    windows[1].column = windowOffset(q + 412, 142.0, 120.0, 120.0);
    windows[1].row = windowOffset(q + 7435, 198.0, 160.0, 160.0);
}

void doubleTunnelSetUp()
{
    table = borrowTunnelTable();
    texture = loadDrawablePicture("data/botto1.raw", archive, TUNNEL_TEXELS);
    brightPalette = new uint16_t[TUNNEL_PALETTE_SIZE];
    swappedPalette = new uint16_t[TUNNEL_PALETTE_SIZE];
    deriveBrightPalette(texture.palette, brightPalette);
    deriveSwappedPalette(texture.palette, swappedPalette);
    firstFrameTime = NOT_STARTED;
    slide = TextureSlide{NOT_STARTED, 0};
    closeTime = NOT_STARTED;
}

void doubleTunnelRender(SDL_Surface *surface, uint32_t demoTime)
{
    const int32_t t = static_cast<int32_t>(demoTime);

    if (startOnce(&firstFrameTime, t)) {
        memset(indexBuffer, 0, INDEX_BUFFER_SIZE);
        present(surface, shownPalette(texture.palette, &gentleColours, GENTLE_TONE), 0,
                SCREEN_HEIGHT);
    }

    const uint32_t offset = advanceTextureSlide(&slide, t);
    TunnelWindow windows[2];
    doubleTunnelWindows(t, windows);
    // The shown rows go onto the screen as the kernel draws them.
    const Presentation shown = presentationAt(t);
    const uint16_t *colours = shownPalette(shown.palette, &gentleColours, GENTLE_TONE);
    drawTunnelPair(indexBuffer, table, texture.pixels, windows, offset,
                   tunnelScreen(surface, colours, shown.screenRow, shown.rows));
    clearRows(surface, shown.blackRows);
}

void doubleTunnelTearDown()
{
    releaseDrawablePicture(&texture);
    delete[] brightPalette;
    delete[] swappedPalette;
    brightPalette = nullptr;
    swappedPalette = nullptr;
}
