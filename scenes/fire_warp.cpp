// A fire texture wrapped around a glowing ball, with flashes on the beat.
#include "scenes/fire_warp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "assets/indexed_image.h"
#include "runtime/draw.h"
#include "runtime/gentle.h"
#include "runtime/palette.h"
#include "runtime/state.h"
#include "scenes/fire_warp_internal.h"

namespace {

// Gentle mode (runtime/gentle.h): the fire's moving oranges count as
// saturated red; their saturation is halved and their lightness kept.
constexpr SoftTone GENTLE_TONE = {96, 256, 128};
SoftPalette gentleColours;

constexpr int32_t TEXTURE_PIXELS = 256 * 256;
constexpr int32_t BALL_CENTRE_X = 120;
constexpr int32_t BALL_CENTRE_Y = 40;

constexpr int32_t PALE_FLASH_DONE = 1;

DrawablePicture picture{};                // 256 x 256 texels, row by row
uint16_t *warpTable = nullptr; // texel offsets, one per screen pixel
uint16_t *workingPalette = nullptr;
uint8_t *target = nullptr; // the shared index buffer
int32_t flashTime = static_cast<int32_t>(FIRE_FIRST_FLASH_TIME);

// Every entry of the texture's palette doubled and lifted half-way to white.
void paleFlash(uint16_t *colours, const uint16_t *original)
{
    for (int i = 0; i < 256; i++) {
        const int32_t entry = original[i];
        const int32_t red = std::min(31, 2 * (entry >> 11) + 15);
        const int32_t green = std::min(63, 2 * ((entry >> 5) & 63) + 31);
        const int32_t blue = std::min(31, 2 * (entry & 31) + 15);
        colours[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
}

// One wrapped texture coordinate of the ball view, in single precision.
int32_t ballTexel(int32_t offset, float height, int32_t centre)
{
    const float position = static_cast<float>(offset) * 80.0f / height + static_cast<float>(centre);
    // Values stay within -141..378; the mask wraps them like adding 256 and
    // taking the remainder.
    return (static_cast<int32_t>(position) + 256) & 255;
}

// The warp table's entry for screen pixel (x, y): a texel offset v * 256 + u.
int32_t warpEntry(int32_t x, int32_t y)
{
    const int32_t dx = x - BALL_CENTRE_X;
    const int32_t dy = y - BALL_CENTRE_Y;
    // A ball of radius 140 seen inside 135 pixels, a surface receding from
    // one of radius 130 outside.
    const int32_t radiusSquared = dx * dx + dy * dy <= 135 * 135 ? 140 * 140 : 130 * 130;
    const int32_t q = std::abs(radiusSquared - dy * dy - dx * dx);
    float height = static_cast<float>(std::sqrt(static_cast<double>(q)));
    if (height == 0.0f)
        height = 0.001f;
    const int32_t u = ballTexel(dx, height, BALL_CENTRE_X);
    const int32_t v = ballTexel(dy, height, BALL_CENTRE_Y);
    return v * 256 + u;
}

} // namespace

void buildFireWarpTable(uint16_t *table)
{
    for (int32_t y = 0; y < SCREEN_HEIGHT; y++)
        for (int32_t x = 0; x < SCREEN_WIDTH; x++)
            *table++ = static_cast<uint16_t>(warpEntry(x, y));
}

uint32_t fireScrollOffset(uint32_t t)
{
    return ((t >> 4) << 8) + (t >> 6);
}

void stepFirePalette(uint16_t *working, const uint16_t *original, uint32_t t, int32_t *flash)
{
    if (t < FIRE_DARK_TIME)
        return;
    if (t <= FIRE_LAST_BEAT_TIME) {
        // Dark between beats, full brightness on each beat.
        if (static_cast<int64_t>(t) >= *flash) {
            memcpy(working, original, 256 * sizeof *working);
            *flash += static_cast<int32_t>(BEAT_LENGTH);
        } else {
            stepPalette(working, -4, -14, -7);
        }
        return;
    }
    // One pale flash, then a slow fade in which red lasts longest.
    if (*flash != PALE_FLASH_DONE) {
        paleFlash(working, original);
        *flash = PALE_FLASH_DONE;
    } else {
        stepPalette(working, -1, -5, -3);
    }
}

void fireWarpSetUp()
{
    picture = loadDrawablePicture("data/lentfire.raw", archive, TEXTURE_PIXELS);

    warpTable = new (std::nothrow) uint16_t[FIRE_WARP_ENTRIES];
    if (warpTable)
        buildFireWarpTable(warpTable);
    target = indexBuffer;
    workingPalette = new (std::nothrow) uint16_t[256];
    if (workingPalette)
        memcpy(workingPalette, picture.palette, 256 * sizeof *workingPalette);
    flashTime = static_cast<int32_t>(FIRE_FIRST_FLASH_TIME);
}

void fireWarpRender(SDL_Surface *surface, uint32_t t)
{
    if (!warpTable || !workingPalette || !target)
        return;

    // The palette depends on the time alone: step it first, so each row can
    // be shown as soon as it is drawn.
    stepFirePalette(workingPalette, picture.palette, t, &flashTime);
    const uint16_t *const colours = shownPalette(workingPalette, &gentleColours, GENTLE_TONE);

    // Adding the offset to the whole entry lets a column that runs past 255
    // carry into the next row; the 16-bit sum wraps into the texture. Each
    // row goes in two passes: the sums, which the compiler forms several at
    // a time, then the texel reads, each texel written to the index buffer
    // and shown through the palette while it is at hand.
    const uint16_t offset = static_cast<uint16_t>(fireScrollOffset(t));
    const uint8_t *const texels = picture.pixels;
    const uint16_t *warp = warpTable;
    uint8_t *out = target;
    const int32_t stride = surface->pitch / 2;
    uint16_t *shown = static_cast<uint16_t *>(surface->pixels);
    uint16_t sums[SCREEN_WIDTH];
    for (int32_t y = 0; y < SCREEN_HEIGHT; y++) {
        for (int32_t x = 0; x < SCREEN_WIDTH; x++)
            sums[x] = static_cast<uint16_t>(warp[x] + offset);
        showTexelRow(out, shown, sums, texels, colours);
        warp += SCREEN_WIDTH;
        out += SCREEN_WIDTH;
        shown += stride;
    }
}

void fireWarpTearDown()
{
    delete[] warpTable;
    warpTable = nullptr;
    releaseDrawablePicture(&picture);
    delete[] workingPalette;
    workingPalette = nullptr;
    target = nullptr;
}
