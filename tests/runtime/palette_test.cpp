// Palette steps: each channel moves on its own and stops at its own limit.
#include <gtest/gtest.h>

#include "runtime/palette.h"

namespace {

constexpr uint16_t rgb(int r, int g, int b)
{
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

TEST(PaletteStep, EachChannelMovesAndClampsOnItsOwn)
{
    const struct {
        int red, green, blue; // the step
        uint16_t before, after;
    } cases[] = {
        // Up: the grid's brightening.
        {9, 9, 4, rgb(0, 0, 0), rgb(9, 9, 4)},
        {9, 9, 4, rgb(22, 54, 27), rgb(31, 63, 31)},
        {9, 9, 4, rgb(23, 55, 28), rgb(31, 63, 31)},
        {9, 9, 4, rgb(21, 53, 26), rgb(30, 62, 30)},
        {9, 9, 4, rgb(31, 0, 0), rgb(31, 9, 4)},
        {9, 9, 4, rgb(0, 63, 0), rgb(9, 63, 4)},
        // Down: the fire's darkening and the tunnel's fade.
        {-4, -14, -7, rgb(31, 63, 31), rgb(27, 49, 24)},
        {-4, -14, -7, rgb(4, 14, 7), rgb(0, 0, 0)},
        {-4, -14, -7, rgb(3, 13, 6), rgb(0, 0, 0)},
        {-4, -9, -9, rgb(5, 8, 10), rgb(1, 0, 1)},
        {-4, -9, -9, rgb(0, 63, 0), rgb(0, 54, 0)},
        // Both ways at once, and no step at all.
        {15, -31, 0, rgb(20, 40, 7), rgb(31, 9, 7)},
        {0, 0, 0, rgb(17, 33, 5), rgb(17, 33, 5)},
    };
    for (const auto &c : cases) {
        uint16_t palette[256];
        for (uint16_t &entry : palette)
            entry = c.before;
        palette[255] = 0xFFFF; // every entry moves, the last one too
        stepPalette(palette, c.red, c.green, c.blue);
        for (int i = 0; i < 255; i++)
            ASSERT_EQ(c.after, palette[i]) << std::hex << "step " << c.red << " " << c.green << " "
                                           << c.blue << " from " << c.before << ", entry " << i;
        const uint16_t white = rgb(c.red < 0 ? 31 + c.red : 31, c.green < 0 ? 63 + c.green : 63,
                                   c.blue < 0 ? 31 + c.blue : 31);
        EXPECT_EQ(white, palette[255]);
    }
}

} // namespace
