// What the scan sees of a pixel, the counted area of each geometry, and the
// busiest second of a list of transitions.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/flashscan/flash_light.h"
#include "tools/flashscan/flash_series.h"
#include "tools/flashscan/viewing_geometry.h"

namespace {

struct LightCase {
    uint16_t pixel;
    double luminance, red;
};

// The primaries carry the weights of the luminance sum; a wrong field order
// or a missing linearisation shows in these.
const LightCase LIGHT_CASES[] = {
    {0x0000, 0, 0},
    {0xFFFF, 1, 0},
    {0xF800, 0.2126, 1},       // full red: saturated, R - G - B = 1
    {0x07E0, 0.7152, 0},       // full green
    {0x001F, 0.0722, 0},       // full blue
    {0x8410, 0.2254, 0},       // 132, 130, 132: a mid grey, a fifth in linear light
    {0xF8A0, 0.2126 + 0.7152 * 0.006995, 1 - 0.006995},  // red with a little green: 255, 20, 0
};

TEST(FlashLight, PrimariesAndGreysHaveTheirRelativeLuminance)
{
    for (const LightCase &c : LIGHT_CASES) {
        SCOPED_TRACE(c.pixel);
        EXPECT_NEAR(relativeLuminance(c.pixel), c.luminance, 2e-4);
        EXPECT_NEAR(redAmount(c.pixel), c.red, 2e-4);
    }
}

// Red counts only where R / (R + G + B) reaches 0.8 in linear light: along
// a line from full red towards yellow the red amount stops at that point.
TEST(FlashLight, RedAmountStopsWhereRedIsNoLongerSaturated)
{
    int lastSaturated = -1;
    for (int g6 = 0; g6 < 64; g6++) {
        const uint16_t pixel = static_cast<uint16_t>(0xF800 | g6 << 5);
        const double g = relativeLuminance(static_cast<uint16_t>(g6 << 5)) / 0.7152;
        const bool saturated = 1 / (1 + g) >= 0.8;
        EXPECT_EQ(redAmount(pixel) > 0, saturated) << "green " << g6;
        if (saturated)
            lastSaturated = g6;
    }
    // Linear green of 0.25 (8-bit 137) is the edge: 6-bit 33 is still in.
    EXPECT_EQ(lastSaturated, 33);
}

struct SideCase {
    ViewingGeometry geometry;
    int pictureWidth;
    int side;
};

TEST(FlashGeometry, CountedSquareCoversAQuarterOfATenDegreeField)
{
    // By hand: sqrt(0.006) = 0.07746, times the distance, over the pixel.
    const SideCase cases[] = {
        {VIEWING_GEOMETRIES[0], 240, 131},  // 23.24 mm over 0.1778 mm
        {VIEWING_GEOMETRIES[1], 240, 37},   // 46.48 mm over 1.25 mm
        {{"far", "", 300, 1200}, 240, 74},  // twice as far: twice the side
        {{"tiny", "", 1000, 10}, 240, 1},   // never below one pixel
    };
    for (const SideCase &c : cases)
        EXPECT_EQ(countedSide(c.geometry, c.pictureWidth), c.side) << c.geometry.name;
}

// The usual office screen, 1024 pixels across 32 cm seen from 61 cm, shows
// a 10 degree field as about 341 x 256 pixels; its quarter is the area
// that counts.
TEST(FlashGeometry, OfficeScreenAgreesWithTheUsualRectangle)
{
    const ViewingGeometry office = {"office", "", 320, 610};
    const int side = countedSide(office, 1024);
    EXPECT_NEAR(side * side, 341.0 * 256 / 4, 341.0 * 256 / 4 * 0.1);
}

struct WindowCase {
    const char *name;
    std::vector<uint32_t> transitions;
    uint32_t from, to;
    int most;
    uint32_t at;
};

// The busiest second is searched among windows that start in [from, to):
// how a scene gets the windows that start in it.
TEST(FlashSeries, BusiestSecondStartsInTheRangeAsked)
{
    const std::vector<uint32_t> times = {100, 200, 1150, 1200, 1250};
    const WindowCase cases[] = {
        {"whole", times, 0, UINT32_MAX, 3, 1150},
        {"first part", times, 0, 1000, 2, 100},
        {"window ends before 1100", {100, 1099, 1100}, 0, UINT32_MAX, 2, 100},
        {"none in range", times, 300, 1100, 0, 0},
        {"empty", {}, 0, UINT32_MAX, 0, 0},
    };
    for (const WindowCase &c : cases) {
        const FlashWindow window = busiestSecond(c.transitions, c.from, c.to);
        EXPECT_EQ(window.transitions, c.most) << c.name;
        if (c.most > 0) {
            EXPECT_EQ(window.time, c.at) << c.name;
        }
    }
}

struct StretchCase {
    const char *name;
    uint32_t from, to;
    bool found;
    uint32_t first, last;
};

// Seconds with more than six transitions start at 0, 100, 5000 and 5100.
TEST(FlashSeries, ExceedingStretchSpansTheSecondsOverTheThreshold)
{
    std::vector<uint32_t> times;
    for (uint32_t start : {0u, 5000u}) {
        for (uint32_t t = start; t < start + 800; t += 100)
            times.push_back(t);
    }
    const StretchCase cases[] = {
        {"whole", 0, UINT32_MAX, true, 0, 5100},
        {"first burst", 0, 1000, true, 0, 100},
        {"second burst", 1000, UINT32_MAX, true, 5000, 5100},
        {"past the starts", 200, 5000, false, 0, 0},
    };
    for (const StretchCase &c : cases) {
        ExceedingStretch stretch;
        addExceedingWindows(times, c.from, c.to, &stretch);
        EXPECT_EQ(stretch.found, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(stretch.first, c.first) << c.name;
            EXPECT_EQ(stretch.last, c.last) << c.name;
        }
    }
}

} // namespace
