#include "runtime/draw.h"

#include <cstdlib>
#include <cstring>

#include "runtime/state.h"

namespace {

// One screen row of indices through the palette, eight pixels a round: the
// row length is a multiple of 8, and eight independent table reads keep
// the load ports busy.
inline void expandRow(uint16_t *out, const uint8_t *src, const uint16_t *colours)
{
    for (int j = 0; j < SCREEN_WIDTH; j += 8) {
        const uint16_t a = colours[src[0]], b = colours[src[1]];
        const uint16_t c = colours[src[2]], d = colours[src[3]];
        const uint16_t e = colours[src[4]], f = colours[src[5]];
        const uint16_t g = colours[src[6]], h = colours[src[7]];
        out[0] = a; out[1] = b; out[2] = c; out[3] = d;
        out[4] = e; out[5] = f; out[6] = g; out[7] = h;
        src += 8;
        out += 8;
    }
}

} // namespace

void clearRows(SDL_Surface *surface, int32_t rows)
{
    uint8_t *row = static_cast<uint8_t *>(surface->pixels);
    const size_t rowBytes = 2 * static_cast<size_t>(surface->w);
    for (int32_t y = 0; y < rows; y++) {
        memset(row, 0, rowBytes);
        row += surface->pitch;
    }
}

void clearScreen()
{
    clearRows(screenSurface, SCREEN_HEIGHT);
}

void blitIndexed(SDL_Surface *surface, const uint8_t *source, const uint16_t *colours,
                 int32_t startPixel, uint32_t rows)
{
    const int32_t stride = surface->pitch / 2;
    uint16_t *dest = static_cast<uint16_t *>(surface->pixels) + startPixel;
    for (uint32_t i = 0; i < rows; i++) {
        expandRow(dest, source, colours);
        source += SCREEN_WIDTH;
        dest += stride;
    }
}

void drawAdditiveLine(uint16_t *pixels, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      uint32_t colour)
{
    const int32_t stride = screenSurface->pitch / 2;
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = std::abs(y1 - y0);
    const int32_t stepX = x0 > x1 ? -1 : 1;
    const int32_t stepY = y0 > y1 ? -1 : 1;

    // Walk the major axis; the minor axis steps when the decision value
    // is not negative.
    int32_t n, d, lessAdd, moreAdd, majorX, majorY;
    if (dx >= dy) {
        n = dx + 1;
        d = 2 * dy - dx;
        lessAdd = 2 * dy;
        moreAdd = 2 * (dy - dx);
        majorX = stepX;
        majorY = 0;
    } else {
        n = dy + 1;
        d = 2 * dx - dy;
        lessAdd = 2 * dx;
        moreAdd = 2 * (dx - dy);
        majorX = 0;
        majorY = stepY;
    }

    // Why the clipping looks like this: the line's definition is a walk of
    // its full n rounds that tests every point against a clip window of
    // columns 0..238 and rows 0..318, one short of the screen on the right
    // and at the bottom, so lines never touch column 239 or row 319 and the
    // frames depend on that. Both coordinates only ever move one way, so
    // the points inside the window are one unbroken stretch of the walk:
    // stepping to its first point without drawing, and stopping where it
    // leaves the window, draws exactly the same pixels in fewer rounds.
    int32_t x = x0, y = y0;
    while (n > 0 && (static_cast<uint32_t>(x) > 238 || static_cast<uint32_t>(y) > 318)) {
        if (d < 0) {
            d += lessAdd;
            x += majorX;
            y += majorY;
        } else {
            d += moreAdd;
            x += stepX;
            y += stepY;
        }
        n--;
    }
    if (n <= 0)
        return;

    // Along the major axis the stretch ends at the window's edge, known
    // now; the minor coordinate is checked each time it moves.
    int32_t minor, minorStep, minorLimit, majorRoom;
    if (majorY == 0) {
        majorRoom = stepX > 0 ? 238 - x : x;
        minor = y;
        minorStep = stepY;
        minorLimit = 318;
    } else {
        majorRoom = stepY > 0 ? 318 - y : y;
        minor = x;
        minorStep = stepX;
        minorLimit = 238;
    }
    if (n > majorRoom + 1)
        n = majorRoom + 1;
    const int32_t lessPointerStep = majorX + majorY * stride;
    const int32_t morePointerStep = stepX + stepY * stride;
    uint16_t *p = pixels + y * stride + x;
    for (;;) {
        *p = addSaturated565(*p, colour);
        if (--n == 0)
            return;
        if (d < 0) {
            d += lessAdd;
            p += lessPointerStep;
        } else {
            d += moreAdd;
            p += morePointerStep;
            minor += minorStep;
            if (static_cast<uint32_t>(minor) > static_cast<uint32_t>(minorLimit))
                return;
        }
    }
}
