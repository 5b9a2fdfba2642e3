// The bouncing lens over a picture, then the picture torn away to the right.
#include "scenes/lens.h"
#include "scenes/lens_internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "assets/asset_problems.h"
#include "assets/indexed_image.h"
#include "runtime/demo_times.h"
#include "runtime/draw.h"
#include "runtime/first_frame.h"
#include "runtime/gentle.h"
#include "runtime/pi.h"
#include "runtime/random.h"
#include "runtime/state.h"

namespace {

// Gentle mode (runtime/gentle.h): the bouncing lens sweeps the picture's
// light and dark detail through small areas; its lightness keeps 160/256
// of its range around a mid grey.
constexpr SoftTone GENTLE_TONE = {96, 160, 256};
SoftPalette gentleColours;

constexpr int32_t LENS_PIXELS = LENS_SIZE * LENS_SIZE;

// Scene times in demo milliseconds.
constexpr uint32_t LAST_REFRESH_TIME = LENS_START + LENS_LAST_REFRESH; // rows refreshed up to here, torn after
constexpr uint32_t LAST_STILL_TIME = LENS_START + LENS_LAST_STILL;     // the lens slides right after this
constexpr uint32_t MAX_TEAR = 120;

// Each the black stand-in (image null) when missing or not of its size.
DrawablePicture lensMask = blackStandIn(); // 128 x 128
DrawablePicture picture = blackStandIn();  // 240 x 320
int32_t *lensTable;       // null when there is no mask
uint32_t startTime;       // demo time of the first frame
uint32_t tearStartTime;   // demo time of the first torn frame

// Loads a picture and keeps it only when it has the expected size and all
// its pixel bytes; anything else gives the black stand-in.
DrawablePicture loadSizedPicture(const char *path, int32_t width, int32_t height)
{
    DrawablePicture loaded = loadDrawablePicture(path, archive, width * height);
    if (loaded.image && (loaded.image->width != width || loaded.image->height != height)) {
        if (reportingAssetProblems())
            reportAssetProblem(path, std::to_string(loaded.image->width) + " x " +
                                         std::to_string(loaded.image->height) +
                                         " pixels, not the " + std::to_string(width) + " x " +
                                         std::to_string(height) + " it needs");
        releaseDrawablePicture(&loaded);
    }
    return loaded;
}

// Random rows get a fresh copy of their picture row: one random number per row.
void refreshRows(uint8_t *buffer, const uint8_t *source)
{
    for (int r = 0; r < SCREEN_HEIGHT; r++) {
        if ((nextRandom() & 3) == 0)
            memcpy(buffer, source, SCREEN_WIDTH);
        buffer += SCREEN_WIDTH;
        source += SCREEN_WIDTH;
    }
}

// Random rows are pushed right by the tear offset plus a little more the
// higher they sit on the screen, and their left part is cleared to index 0:
// one random number per row.
void tearRows(uint8_t *buffer, uint32_t tear)
{
    for (int r = 0; r < SCREEN_HEIGHT; r++) {
        if ((nextRandom() & 3) == 0) {
            const size_t shift = tear + ((SCREEN_HEIGHT - r) >> 3);
            memmove(buffer + shift, buffer, SCREEN_WIDTH - shift);
            memset(buffer, 0, shift);
        }
        buffer += SCREEN_WIDTH;
    }
}

} // namespace

void buildLensTable(const uint8_t *mask, int32_t *table)
{
    for (int y = 0; y < LENS_SIZE; y++) {
        for (int x = 0; x < LENS_SIZE; x++) {
            const int k = y * LENS_SIZE + x;
            if (mask[k] == 0)
                continue;
            // Height of a radius-70 sphere over the pixel; the sample moves
            // outwards by 30 / height, so the centre magnifies 70 / 30 times.
            const int dx = x - 64, dy = y - 64;
            const int d = std::abs(4900 - dy * dy - dx * dx);
            float f = static_cast<float>(std::sqrt(static_cast<double>(d)));
            if (f == 0.0f)
                f = 0.001f;
            // Single precision, step by step, so the samples come out the
            // same on every machine.
            float fu = static_cast<float>(dx);
            fu = fu * 30.0f;
            fu = fu / f;
            fu = fu + 64.0f;
            float fv = static_cast<float>(dy);
            fv = fv * 30.0f;
            fv = fv / f;
            fv = fv + 64.0f;
            int u = static_cast<int>(fu);
            int v = static_cast<int>(fv);
            // Near the rim the sample leaves the lens box: show the pixel
            // unmagnified instead.
            if (u < 0 || v < 0 || u > LENS_SIZE - 1 || v > LENS_SIZE - 1) {
                u = x;
                v = y;
            }
            table[k] = v * SCREEN_WIDTH + u;
        }
    }
}

uint32_t lensSwing(uint32_t t, uint32_t start)
{
    const uint32_t swing = (t - start) >> 6;
    return swing < static_cast<uint32_t>(LENS_MAX_SWING) ? swing : LENS_MAX_SWING;
}

void lensPosition(uint32_t t, uint32_t swing, int32_t *lx, int32_t *ly)
{
    const int32_t h = static_cast<int32_t>(t) >> 3;
    // |cos| bounces the lens off the right-hand side once a beat.
    const double a = (2 * h) * PI / static_cast<double>(BEAT_LENGTH) * 4.0;
    int32_t x = static_cast<int32_t>((1.0 - std::fabs(std::cos(a)) * swing) + 112.0);
    if (t > LAST_STILL_TIME)
        x += static_cast<int32_t>(t - (LAST_STILL_TIME + 1)) >> 1;
    *lx = x;
    *ly = static_cast<int32_t>(std::sin(h * PI / 160.0) * 90.0 + 96.0);
}

void drawLens(uint8_t *buffer, const uint8_t *source, const uint8_t *mask, const int32_t *table,
              int32_t lx, int32_t ly)
{
    // The visible strip of lens columns, the same for every row.
    const int32_t first = lx < 0 ? -lx : 0;
    const int32_t end = SCREEN_WIDTH - lx < LENS_SIZE ? SCREEN_WIDTH - lx : LENS_SIZE;
    if (first >= end)
        return;
    const uint8_t *corner = source + ly * SCREEN_WIDTH + lx;
    uint8_t *dest = buffer + ly * SCREEN_WIDTH + lx;
    for (int y = 0; y < LENS_SIZE; y++) {
        for (int32_t x = first; x < end; x++) {
            if (mask[x])
                dest[x] = corner[table[x]];
        }
        dest += SCREEN_WIDTH;
        mask += LENS_SIZE;
        table += LENS_SIZE;
    }
}

void lensSetUp()
{
    startTime = NOT_STARTED;
    tearStartTime = NOT_STARTED;
    lensMask = loadSizedPicture("data/lenscirc.raw", LENS_SIZE, LENS_SIZE);
    picture = loadSizedPicture("data/relukka.raw", SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!lensMask.image)
        return;
    lensTable = new (std::nothrow) int32_t[LENS_PIXELS];
    if (!lensTable) {
        releaseDrawablePicture(&lensMask);
        return;
    }
    buildLensTable(lensMask.pixels, lensTable);
}

void lensRender(SDL_Surface *surface, uint32_t t)
{
    // Without its picture the scene shows black and leaves the buffer alone.
    if (!picture.image) {
        clearRows(surface, SCREEN_HEIGHT);
        return;
    }

    startOnce(&startTime, t);

    if (t <= LAST_REFRESH_TIME) {
        refreshRows(indexBuffer, picture.pixels);
    } else {
        startOnce(&tearStartTime, t);
        const uint32_t tear = (t - tearStartTime) >> 5;
        tearRows(indexBuffer, tear < MAX_TEAR ? tear : MAX_TEAR);
    }

    if (lensMask.image) {
        // With ly in 6..186 and every drawn column at most 239, the farthest
        // picture byte read is 313 * 240 + 239 + 127, inside the picture.
        int32_t lx, ly;
        lensPosition(t, lensSwing(t, startTime), &lx, &ly);
        drawLens(indexBuffer, picture.pixels, lensMask.pixels, lensTable, lx, ly);
    }

    const uint16_t *colours = shownPalette(picture.palette, &gentleColours, GENTLE_TONE);
    blitIndexed(surface, indexBuffer, colours, 0, SCREEN_HEIGHT);
}

void lensTearDown()
{
    delete[] lensTable;
    lensTable = nullptr;
    releaseDrawablePicture(&picture);
    releaseDrawablePicture(&lensMask);
}
