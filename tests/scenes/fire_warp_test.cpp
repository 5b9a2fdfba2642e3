// The fire warp: the warp table, the scrolling frame against a direct
// evaluation, the palette phases and pictures the scene cannot use.
#include "runtime/palette.h"
#include "scenes/fire_warp.h"
#include "scenes/fire_warp_internal.h"

#include <cstring>

#include "tests/scenes/warp_fixture.h"

namespace {

using namespace warp_fixture;

uint16_t rgb(int r, int g, int b)
{
    return uint16_t(r << 11 | g << 5 | b);
}

std::vector<uint16_t> warpTable()
{
    std::vector<uint16_t> table(FIRE_WARP_ENTRIES);
    buildFireWarpTable(table.data());
    return table;
}

// Index buffer byte k for demo time t, pixel by pixel: the texel under the
// warp entry, scrolled 256 (a texture row) every 16 ms and 1 every 64 ms.
std::vector<uint8_t> slowFrame(const std::vector<uint8_t> &texels, uint32_t t)
{
    const std::vector<uint16_t> table = warpTable();
    std::vector<uint8_t> frame(INDEX_BUFFER_SIZE);
    const int64_t offset = int64_t(t / 16) * 256 + t / 64;
    for (int k = 0; k < INDEX_BUFFER_SIZE; k++)
        frame[k] = texels[(table[k] + offset) % 65536];
    return frame;
}

TEST(FireWarpTable, KnownEntriesInsideAndOutsideTheBall)
{
    const std::vector<uint16_t> table = warpTable();
    const struct {
        int x, y;
        int32_t entry;
    } cases[] = {
        // Worked out by hand in single precision: entry = v * 256 + u.
        {120, 40, 10360},  // the centre: u 120, v 40
        {0, 0, 62424},     // u 216, v 243 after the wrap
        {239, 0, 62737},   // u 17, v 245
        {120, 175, 19320}, // on the circle, still the ball: v 75
        {120, 176, 14456}, // just outside: v 56
        {215, 135, 59705}, // inside on the diagonal (r^2 18050): u 57, v 233
        {25, 135, 59831},  // its mirror image: u 183, v 233
        {216, 136, 60476}, // outside on the diagonal (r^2 18432): u 60, v 236
        {60, 100, 21324},  // u 76, v 83
        {200, 60, 14000},  // u 176, v 54
        {30, 200, 35392},  // u 64, v 138
        {120, 300, 33912}, // u 120, v 132
        {0, 319, 31061},   // the bottom corners: u 85 and 154, v 121
        {239, 319, 31130},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.entry, table[c.y * 240 + c.x]) << c.x << ", " << c.y;
}

// The scene set up over a texture and palette of known, scattered values.
class FireWarpTest : public ::testing::Test {
protected:
    WarpScope scope;
    std::vector<uint8_t> texels = scatteredBytes(65536, 0x9E3779B9u);
    std::vector<uint8_t> colours = spreadPalette();
    std::vector<uint16_t> original = palette565(colours);

    void SetUp() override
    {
        savePicture("data/lentfire.raw", 256, 256, 8, colours, texels);
        fireWarpSetUp();
    }
    void TearDown() override { fireWarpTearDown(); }
};

TEST_F(FireWarpTest, FramesMatchADirectEvaluation)
{
    // From the scene's start to its end; late times wrap the scroll past
    // the texture's last row.
    const uint32_t times[] = {76463, 80001, 88888, 92983};
    for (uint32_t t : times) {
        fireWarpRender(scope.surface, t);
        ASSERT_TRUE(bufferMatches(slowFrame(texels, t))) << "at " << t;
        ASSERT_TRUE(screenShows(scope.surface, original.data())) << "at " << t;
    }
}

TEST_F(FireWarpTest, ScrollCarriesAColumnPast255IntoTheNextRow)
{
    const std::vector<uint16_t> table = warpTable();
    int k = 0;
    while (k < FIRE_WARP_ENTRIES && (table[k] & 255) != 255)
        k++;
    ASSERT_LT(k, FIRE_WARP_ENTRIES);
    // At T = 64 the texture has moved 4 rows and 1 column: column 255 of
    // row v becomes column 0 of row v + 5.
    EXPECT_EQ(1025u, fireScrollOffset(64));
    fireWarpRender(scope.surface, 64);
    const int row = (table[k] >> 8) + 5;
    EXPECT_EQ(texels[(row & 255) * 256], indexBuffer[k]);
}

TEST_F(FireWarpTest, PaletteDarkensFrom92984)
{
    fireWarpRender(scope.surface, 92983);
    EXPECT_TRUE(screenShows(scope.surface, original.data()));

    // The first dark step, as DarkeningReachesBlackInEightFrames counts it.
    std::vector<uint16_t> darker = original;
    stepPalette(darker.data(), -4, -14, -7);
    fireWarpRender(scope.surface, 92984);
    EXPECT_TRUE(screenShows(scope.surface, darker.data()));
}

// The palette phases, stepped on palettes of the test's own.
class FirePaletteTest : public ::testing::Test {
protected:
    std::vector<uint16_t> original = std::vector<uint16_t>(256, 0xFFFF);
    std::vector<uint16_t> working = original;
    int32_t flash = static_cast<int32_t>(FIRE_FIRST_FLASH_TIME);

    void step(uint32_t t) { stepFirePalette(working.data(), original.data(), t, &flash); }
    bool restored() const { return working == original; }
};

TEST_F(FirePaletteTest, UntouchedUpTo92983)
{
    working[5] = 0x1234;
    step(92983);
    EXPECT_EQ(0x1234, working[5]);
    EXPECT_EQ(0xFFFF, working[6]);
    EXPECT_EQ(static_cast<int32_t>(FIRE_FIRST_FLASH_TIME), flash);
}

TEST_F(FirePaletteTest, DarkeningReachesBlackInEightFrames)
{
    const uint16_t steps[] = {rgb(27, 49, 24), rgb(23, 35, 17), rgb(19, 21, 10), rgb(15, 7, 3),
                              rgb(11, 0, 0),   rgb(7, 0, 0),    rgb(3, 0, 0),    0};
    uint32_t t = 92984;
    for (uint16_t want : steps) {
        step(t);
        ASSERT_EQ(want, working[0]) << "at " << t;
        t += 20;
    }
    EXPECT_EQ(static_cast<int32_t>(FIRE_FIRST_FLASH_TIME), flash);
}

TEST_F(FirePaletteTest, FlashesRestoreOnlyOnTheBeat)
{
    // Frames every 20 ms through the first phase: three beats, darkening
    // in between, none after 94529.
    std::vector<uint32_t> flashes;
    for (uint32_t t = 92984; t <= 95038; t += 20) {
        const int32_t before = flash;
        step(t);
        if (flash != before) {
            flashes.push_back(t);
            EXPECT_EQ(before + 515, flash);
            EXPECT_TRUE(restored()) << "at " << t;
        } else {
            EXPECT_FALSE(restored()) << "at " << t;
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{93504, 94024, 94544}), flashes);
    EXPECT_EQ(95044, flash);
}

// No schedule of 20 ms steps from 0 lands on a beat, so the frames above
// never show one at its exact time: a frame there flashes, the frame a
// millisecond before it darkens.
TEST_F(FirePaletteTest, AFrameExactlyOnTheBeatFlashes)
{
    for (uint32_t beat : {93499u, 94014u, 94529u}) {
        flash = static_cast<int32_t>(beat);
        working.assign(256, 0xFFFF);
        step(beat - 1);
        EXPECT_FALSE(restored()) << "at " << beat - 1;
        EXPECT_EQ(static_cast<int32_t>(beat), flash);
        step(beat);
        EXPECT_TRUE(restored()) << "at " << beat;
        EXPECT_EQ(static_cast<int32_t>(beat + 515), flash) << "at " << beat;
    }
}

TEST_F(FirePaletteTest, RestoreRepeatsWhenFramesAreFarApart)
{
    // One frame late by more than two beats: each frame restores and moves
    // the beat on by 515 until it has passed the frame's time.
    const struct {
        uint32_t t;
        int32_t flashAfter;
        bool restores;
    } frames[] = {{94600, 94014, true}, {94620, 94529, true}, {94640, 95044, true}, {94660, 95044, false}};
    for (const auto &f : frames) {
        working.assign(256, 0x1111);
        step(f.t);
        EXPECT_EQ(f.flashAfter, flash) << "at " << f.t;
        EXPECT_EQ(f.restores, restored()) << "at " << f.t;
    }
}

TEST_F(FirePaletteTest, PaleFlashIsBuiltFromTheTexturesPalette)
{
    const struct {
        uint16_t from, pale;
    } cases[] = {
        {0x0000, rgb(15, 31, 15)},
        {0xFFFF, 0xFFFF},
        {rgb(7, 15, 7), rgb(29, 61, 29)},
        {rgb(8, 16, 8), rgb(31, 63, 31)},
        {rgb(1, 0, 3), rgb(17, 31, 21)},
    };
    for (int i = 0; i < 256; i++)
        original[i] = cases[i % 5].from;
    working.assign(256, 0); // darkened to black by the first phase
    flash = 95044;
    step(95039);
    EXPECT_EQ(1, flash);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(cases[i % 5].pale, working[i]) << "entry " << i;
}

TEST_F(FirePaletteTest, FinalFadeGoesRedThenBlack)
{
    flash = 95044;
    step(95039);
    ASSERT_EQ(0xFFFF, working[0]);
    uint32_t t = 95059;
    for (int frame = 1; frame <= 31; frame++, t += 20) {
        step(t);
        const int r = working[0] >> 11, g = (working[0] >> 5) & 63, b = working[0] & 31;
        ASSERT_EQ(31 - frame, r) << "frame " << frame;
        ASSERT_EQ(std::max(0, 63 - 5 * frame), g) << "frame " << frame;
        ASSERT_EQ(std::max(0, 31 - 3 * frame), b) << "frame " << frame;
    }
    EXPECT_EQ(1, flash);
}

TEST_F(FireWarpTest, RendererRunsThePhasesOnItsWorkingPalette)
{
    // Dark by the beat, restored on it, pale after the last beat.
    for (uint32_t t = 92984; t < 93499; t += 20)
        fireWarpRender(scope.surface, t);
    fireWarpRender(scope.surface, 93504);
    EXPECT_TRUE(screenShows(scope.surface, original.data()));

    std::vector<uint16_t> pale(256);
    for (int i = 0; i < 256; i++) {
        const int e = original[i];
        pale[i] = rgb(std::min(31, 2 * (e >> 11) + 15), std::min(63, 2 * ((e >> 5) & 63) + 31),
                      std::min(31, 2 * (e & 31) + 15));
    }
    fireWarpRender(scope.surface, 95044);
    EXPECT_TRUE(screenShows(scope.surface, pale.data()));
}

} // namespace
