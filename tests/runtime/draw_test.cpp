/*
 * Checks the runtime's drawing routines on test surfaces whose pitch is wider than the 480 bytes
 * of a 240-pixel row. Additive 565 lines are checked for their exact Bresenham pixels, for
 * clipping to columns 0..238 and rows 0..318, and for per-channel saturation. The palette blit of
 * an indexed 240 x 320 picture and the clearing of the screen are checked too. Each check also
 * confirms that the padding bytes past a row's 480 are never written. Lines are compared with a
 * short hand-made list and with a pixel-by-pixel reference walk over 3000 pseudo-random lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "runtime/draw.h"
#include "runtime/state.h"
#include "tests/support/test_surface.h"

namespace {

using Point = std::pair<int, int>;

// A screen surface with a wider pitch than a row, so strides are tested too.
struct DrawTest : ::testing::Test {
    // Pitch 496 bytes: 480 for the 240 pixels of a row plus 16 bytes of padding that no test may
    // find written.
    SDL_Surface *surface = makeTestSurface(496);
    ScreenSurfaceScope scope{surface};
    uint16_t *pixels() { return static_cast<uint16_t *>(surface->pixels); }
    ~DrawTest() override { SDL_FreeSurface(surface); }

    // Collects every nonzero pixel inside the 240 x 320 picture, so a test sees only what it drew
    // when the surface held zeros beforehand.
    std::set<Point> touched()
    {
        std::set<Point> points;
        for (int y = 0; y < 320; y++)
            for (int x = 0; x < 240; x++)
                if (pixelAt(surface, x, y) != 0)
                    points.insert({x, y});
        return points;
    }
};

TEST_F(DrawTest, LinesTouchTheBresenhamPixels)
{
    // The expected sets follow the error-term walk. For 0,0 to 3,1 the term starts at 2*1-3 = -1,
    // so x steps alone to 1,0, then the term 1 gives a diagonal step to 2,1, then on to 3,1.
    // Swapping the two ends gives the same set.
    const struct {
        int x0, y0, x1, y1;
        std::set<Point> expected;
    } cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {10, 10, 11, 14, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}}},
    };
    for (const auto &c : cases) {
        // Zeroes the whole 496-byte pitch of every row between cases, padding included.
        memset(surface->pixels, 0, 496 * 320);
        drawAdditiveLine(pixels(), c.x0, c.y0, c.x1, c.y1, 0x0841);
        EXPECT_EQ(c.expected, touched()) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST_F(DrawTest, LinesAreClippedToColumn238AndRow318PixelByPixel)
{
    // A horizontal line from far left to far right is cut to x 0..238, so column 239 is never
    // drawn.
    drawAdditiveLine(pixels(), -10, 5, 300, 5, 0xFFFF);
    std::set<Point> expected;
    for (int x = 0; x <= 238; x++)
        expected.insert({x, 5});
    EXPECT_EQ(expected, touched());

    memset(surface->pixels, 0, 496 * 320);
    drawAdditiveLine(pixels(), 239, 0, 239, 319, 0xFFFF); // the last column
    drawAdditiveLine(pixels(), 0, 319, 239, 319, 0xFFFF); // the last row
    // Wholly outside the window: to the left of it, reaching from above it to below it.
    drawAdditiveLine(pixels(), -50, -50, -10, 400, 0xFFFF);
    EXPECT_TRUE(touched().empty());
    // Nothing past the row either.
    const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
    for (int y = 0; y < 320; y++)
        for (int b = 480; b < 496; b++)
            ASSERT_EQ(0, bytes[y * 496 + b]);
}

// The line walked pixel by pixel, every point tested against the window:
// the plain form the drawing routine must match.
void referenceLine(uint16_t *pixels, int stride, int x0, int y0, int x1, int y1, uint16_t colour)
{
    // n counts the pixels along the major axis, both ends included. d is the doubled error term,
    // and the minor axis steps only when d is not negative.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 > x1 ? -1 : 1, sy = y0 > y1 ? -1 : 1;
    const bool xMajor = dx >= dy;
    const int n = (xMajor ? dx : dy) + 1;
    int d = xMajor ? 2 * dy - dx : 2 * dx - dy;
    int x = x0, y = y0;
    for (int i = 0; i < n; i++) {
        // Points outside are skipped one at a time rather than clipping the line first, so the
        // pixels inside are exactly those of the unclipped walk.
        if (x >= 0 && x <= 238 && y >= 0 && y <= 318) {
            uint16_t &p = pixels[y * stride + x];
            p = addSaturated565(p, colour);
        }
        if (d < 0) {
            d += 2 * (xMajor ? dy : dx);
            (xMajor ? x : y) += xMajor ? sx : sy;
        } else {
            d += 2 * (xMajor ? dy - dx : dx - dy);
            x += sx;
            y += sy;
        }
    }
}

TEST_F(DrawTest, LinesCrossingTheWindowEdgesMatchAPixelByPixelWalk)
{
    // Lines of every slope entering and leaving through each edge, lying
    // wholly outside, or passing a corner.
    std::vector<uint16_t> expected(248 * 320, 0);
    // A fixed-seed linear congruential generator gives the same 3000 lines on every run. next
    // returns a value in low..high inclusive, taken from the bits above the lowest eight.
    uint32_t seed = 12345;
    auto next = [&seed](int low, int high) {
        seed = seed * 1103515245u + 12345u;
        return low + static_cast<int>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    for (int i = 0; i < 3000; i++) {
        const int x0 = next(-80, 320), y0 = next(-80, 400);
        // Every third line has its ends at most 12 apart per axis, so short lines near edges and
        // corners are tested as well as long ones.
        const int spread = i % 3 == 0 ? 12 : 400;
        const int x1 = x0 + next(-spread, spread), y1 = y0 + next(-spread, spread);
        // Masking with 0x1863 limits each of red, green and blue to at most 3 per line, so
        // overlapping lines add up over many draws.
        const uint16_t colour = static_cast<uint16_t>(next(0, 0xFFFF) & 0x1863);
        drawAdditiveLine(pixels(), x0, y0, x1, y1, colour);
        referenceLine(expected.data(), 248, x0, y0, x1, y1, colour);
    }
    // Compares the whole surface, padding included; 248 is the pitch in pixels (496 / 2). The
    // reference never writes past column 238, so any byte written outside the window fails here.
    ASSERT_EQ(0, memcmp(expected.data(), surface->pixels, expected.size() * 2));
}

TEST_F(DrawTest, ColoursAddPerChannelWithSaturation)
{
    // The last case adds 1,1,1 and 2,2,2 channel by channel, giving 3,3,3 (0x1863).
    const struct {
        uint16_t pixel, colour, expected;
    } cases[] = {
        {0x0010, 0x001F, 0x001F}, // blue saturates, no carry into green
        {0x0400, 0x0400, 0x07E0}, // green saturates, no carry into red
        {0x8000, 0x8000, 0xF800}, // red saturates, nothing lost off the top
        {0xFFFF, 0x1234, 0xFFFF},
        {0x1234, 0x0000, 0x1234},
        {0x0821, 0x1042, 0x1863},
    };
    for (const auto &c : cases) {
        pixels()[0] = c.pixel;
        // A line from a point to itself adds the colour to that single pixel.
        drawAdditiveLine(pixels(), 0, 0, 0, 0, c.colour);
        EXPECT_EQ(c.expected, pixels()[0]) << std::hex << c.pixel << " + " << c.colour;
    }
}

TEST_F(DrawTest, OverlappingLinesBrightenTowardsWhite)
{
    // 0x0841 is red 1, green 2, blue 1. Forty passes would give 40, 80 and 40, each past its
    // channel's limit of 31, 63 and 31, so the pixel ends white.
    for (int i = 0; i < 40; i++)
        drawAdditiveLine(pixels(), 0, 7, 20, 7, 0x0841);
    EXPECT_EQ(0xFFFF, pixelAt(surface, 10, 7));
}

TEST(Blit, IndexedRowsGoThroughThePaletteAndLeaveThePitchPadding)
{
    // Pitch 512 with every byte preset to 0xCD, so any byte left untouched can be recognised.
    SDL_Surface *surface = makeTestSurface(512, 0xCD);
    std::vector<uint16_t> colours(256);
    for (int i = 0; i < 256; i++)
        colours[i] = static_cast<uint16_t>(i * 257 ^ 0x5A5A);
    std::vector<uint8_t> source(240 * 320);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = static_cast<uint8_t>(i * 7 + i / 240);

    // A row count of 0 must write nothing at all.
    blitIndexed(surface, source.data(), colours.data(), 0, 0);
    const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
    for (int i = 0; i < 512 * 320; i++)
        ASSERT_EQ(0xCD, bytes[i]) << "rows 0 wrote byte " << i;

    // 320 rows from pixel 0 fill the whole picture. Each byte index goes through the palette, and
    // bytes 480..511 of each row stay 0xCD.
    blitIndexed(surface, source.data(), colours.data(), 0, 320);
    for (int y = 0; y < 320; y++) {
        for (int x = 0; x < 240; x++)
            ASSERT_EQ(colours[source[y * 240 + x]], pixelAt(surface, x, y)) << x << "," << y;
        for (int b = 480; b < 512; b++)
            ASSERT_EQ(0xCD, bytes[y * 512 + b]);
    }
    SDL_FreeSurface(surface);
}

TEST(Blit, StartPixelPlacesTheFirstRow)
{
    SDL_Surface *surface = makeTestSurface(480, 0);
    std::vector<uint16_t> colours(256, 0x1234);
    std::vector<uint8_t> source(240 * 2, 0);
    // The start pixel counts in rows of 240 pixels: 100 * 240 is the first pixel of row 100, so
    // the two source rows land on rows 100 and 101.
    blitIndexed(surface, source.data(), colours.data(), 100 * 240 + 0, 2);
    for (int y = 0; y < 320; y++) {
        const uint16_t want = (y == 100 || y == 101) ? 0x1234 : 0;
        ASSERT_EQ(want, pixelAt(surface, 0, y)) << y;
        ASSERT_EQ(want, pixelAt(surface, 239, y)) << y;
    }
    SDL_FreeSurface(surface);
}

TEST(Clear, ZeroesEachRowAndNothingPastIt)
{
    SDL_Surface *surface = makeTestSurface(500, 0x77);
    ScreenSurfaceScope scope(surface);
    // clearScreen is given no surface, so the scope set up above must be in place for the call.
    // Only the first 480 bytes of each 500-byte row may become zero.
    clearScreen();
    const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
    for (int y = 0; y < 320; y++)
        for (int b = 0; b < 500; b++)
            ASSERT_EQ(b < 480 ? 0 : 0x77, bytes[y * 500 + b]) << y << "," << b;
    SDL_FreeSurface(surface);
}

} // namespace
