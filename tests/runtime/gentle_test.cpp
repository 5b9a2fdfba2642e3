// Gentle mode's softened colours: exact, whole-number and the identity when
// a tone keeps everything.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/gentle.h"

namespace {

TEST(SoftenColours, KeepingEverythingChangesNoColour)
{
    // Every one of the 65536 565 colours is softened with both kept shares at 256, for three
    // greys, and each must come back unchanged.
    std::vector<uint16_t> all(65536), softened(65536);
    for (uint32_t i = 0; i < 65536; i++)
        all[i] = static_cast<uint16_t>(i);
    for (uint8_t grey : {0, 96, 255}) {
        softenColours(all.data(), softened.data(), 65536, SoftTone{grey, 256, 256});
        EXPECT_EQ(softened, all) << "grey " << int(grey);
    }
}

// Colours worked out by hand: channels widened to 0..255, lightness
// (54 R + 183 G + 19 B) / 256, and back to 5 and 6 bits rounded.
TEST(SoftenColours, LightnessAndColourMoveByTheirShares)
{
    struct Case {
        const char *what;
        uint16_t colour;
        SoftTone tone;
        uint16_t softened;
    };
    // A SoftTone holds a grey, then the kept shares of lightness and of colour, out of 256. For
    // black half-way to grey 96, lightness 0 moves 128/256 of the way to 96, giving 48. Then 48 *
    // 31 / 255 rounds to 6 and 48 * 63 / 255 rounds to 12.
    const Case cases[] = {
        {"nothing kept: the grey itself", 0xF81F, {96, 0, 0}, 12 << 11 | 24 << 5 | 12},
        {"black half-way to grey 96", 0x0000, {96, 128, 256}, 6 << 11 | 12 << 5 | 6},
        {"white half-way to grey 96", 0xFFFF, {96, 128, 256}, 21 << 11 | 43 << 5 | 21},
        {"red without its colour: its own grey", 0xF800, {0, 256, 0}, 7 << 11 | 13 << 5 | 7},
        {"red keeps its hue while lightness drops", 0xF800, {0, 0, 256}, 24 << 11 | 0 << 5 | 0},
        {"white with no colour to lose", 0xFFFF, {0, 256, 0}, 0xFFFF},
    };
    for (const Case &c : cases) {
        uint16_t out = 0;
        softenColours(&c.colour, &out, 1, c.tone);
        EXPECT_EQ(out, c.softened) << c.what << ": got 0x" << std::hex << out;
    }
}

TEST(SoftenColours, ShownPaletteIsTheSceneOwnUnlessGentle)
{
    uint16_t palette[256];
    SoftPalette soft{};
    for (int i = 0; i < 256; i++)
        palette[i] = static_cast<uint16_t>(i * 257);
    const SoftTone tone = {48, 64, 160};

    // gentleMode is a global. With it off, shownPalette returns the scene's own array, not a copy.
    gentleMode = false;
    EXPECT_EQ(shownPalette(palette, &soft, tone), palette);

    gentleMode = true;
    // With it on, the softened colours are written into soft.shown and that array is returned.
    const uint16_t *shown = shownPalette(palette, &soft, tone);
    EXPECT_EQ(shown, soft.shown);
    uint16_t expected[256];
    softenColours(palette, expected, 256, tone);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(soft.shown[i], expected[i]) << i;
    EXPECT_EQ(palette[255], 255 * 257) << "the scene's own palette is left alone";

    // A palette changed in place between frames is softened again.
    palette[7] = 0xFFFF;
    shownPalette(palette, &soft, tone);
    // Switched off again so the global does not stay on for later tests. The reference is then
    // computed from the changed palette.
    gentleMode = false;
    softenColours(palette, expected, 256, tone);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(soft.shown[i], expected[i]) << i;
}

} // namespace
