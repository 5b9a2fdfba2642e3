/*
 * Tests the double tunnel scene against a hand-made picture and tunnel table supplied by the
 * tunnel fixture. The pure pieces come first: the bright and swapped palettes, the texture slide
 * offset, the two cosine-driven windows, and the kernel that adds two table entries and the offset
 * into a texel index. Rendered frames are then checked for the opening band, for a match with a
 * slow direct evaluation, for the palette switches and for the closing fall. A last check shows
 * the scene playing on, black, without a table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/demo_times.h"
#include "scenes/double_tunnel.h"
#include "scenes/double_tunnel_internal.h"
#include "scenes/tunnel_common.h"
#include "tests/scenes/tunnel_fixture.h"

namespace {

using namespace tunnel_fixture;

constexpr int32_t SCENE_START = DOUBLE_TUNNEL_START;

// The two windows (column, row) at a few demo times, worked out once by
// hand from the cosine paths (q = t >> 4):
//   floor(cos((q + 400) * pi / 123) * 60 + 120),  floor(cos((q + 400) * pi / 146) * 80 + 160)
//   floor(cos((q + 412) * pi / 142) * 120 + 120), floor(cos((q + 7435) * pi / 198) * 160 + 160)
const struct {
    int t;
    int windows[2][2];
} WINDOWS_AT[] = {
    {22732, {{71, 168}, {5, 57}}}, // the scene's first frame
    {26003, {{126, 233}, {176, 275}}},
    {26023, {{125, 234}, {173, 277}}},
    {26048, {{122, 235}, {168, 280}}},
    {30271, {{96, 205}, {212, 7}}},
    {36002, {{128, 231}, {36, 5}}},
    {41430, {{155, 166}, {10, 98}}}, // its last frame
};

// Looks up the hand-worked windows for a time listed in WINDOWS_AT. An unlisted time fails the
// test, and two zero windows are returned so the caller can still run.
std::vector<Window> expectedWindows(int t)
{
    for (const auto &at : WINDOWS_AT)
        if (at.t == t)
            return {{at.windows[0][0], at.windows[0][1], false}, {at.windows[1][0], at.windows[1][1], false}};
    ADD_FAILURE() << "no windows worked out for " << t;
    return std::vector<Window>(2, Window{0, 0, false});
}

// 255 per started 10 ms since the first frame.
int expectedOffset(int sinceFirstFrame)
{
    // A started 10 ms counts whole: 45 ms gives (45 + 9) / 10 = 5 steps, which is 1275. The mask
    // keeps the low 16 bits, as the slide test expects.
    return (255 * ((sinceFirstFrame + 9) / 10)) & 0xFFFF;
}

// The scene set up over the test picture and the known table.
struct DoubleTunnelTest : ::testing::Test {
    TunnelScope scope;
    std::vector<uint16_t> picture = testPalette565();
    std::vector<uint16_t> bright = std::vector<uint16_t>(256);
    std::vector<uint16_t> swapped = std::vector<uint16_t>(256);

    void SetUp() override
    {
        // The picture is written first, so it is in place when the scene is set up.
        savePicture("data/botto1.raw", 256, 256, 8, testPalette(), testTexels());
        doubleTunnelSetUp();
        deriveBrightPalette(picture.data(), bright.data());
        deriveSwappedPalette(picture.data(), swapped.data());
    }
    void TearDown() override { doubleTunnelTearDown(); }

    void render(int32_t t) { doubleTunnelRender(scope.surface, uint32_t(t)); }

    ::testing::AssertionResult wholeScreenShows(const std::vector<uint16_t> &palette)
    {
        return screenShowsBuffer(scope.surface, palette.data());
    }
};

TEST(TunnelPalettes, BrightAndSwappedPalettesFollowTheirChannelRules)
{
    // The swapped palette keeps red and trades green and blue across their widths: green becomes
    // twice blue and blue becomes half of green. So r 3, g 5, b 2 gives g 4, b 2 (0x1882). The
    // bright palette doubles red up to 31: 3 becomes 6, and 16 stops at 31.
    const struct {
        uint16_t colour, bright, swapped;
    } cases[] = {
        {0xFFFF, 0xFFDF, 0xFFDF}, // white
        {0x07E0, 0x03EF, 0x001F}, // pure green
        {0x001F, 0x03EF, 0x07C0}, // pure blue
        {0xF800, 0xF800, 0xF800}, // pure red
        {0x0000, 0x0000, 0x0000}, // black
        {0x18A2, 0x3124, 0x1882}, // r 3, g 5, b 2: nothing clamps
        {0x8410, 0xFFDF, 0x8410}, // r 16, g 32, b 16: every doubled channel clamps
    };
    // Each case sits at every 37th entry among filler 0x1234, so the derivation is checked at
    // scattered indices, not only the first.
    std::vector<uint16_t> source(256, 0x1234), bright(256), swapped(256);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        source[i * 37] = cases[i].colour;
    deriveBrightPalette(source.data(), bright.data());
    deriveSwappedPalette(source.data(), swapped.data());
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        EXPECT_EQ(cases[i].bright, bright[i * 37]) << std::hex << cases[i].colour;
        EXPECT_EQ(cases[i].swapped, swapped[i * 37]) << std::hex << cases[i].colour;
    }
}

TEST(TunnelSlide, OffsetGrows255PerStarted10Milliseconds)
{
    // Times are relative to SCENE_START, and a repeated time adds nothing. 25710 ms is 2571
    // started steps, or 655605, whose low 16 bits are 245.
    const struct {
        int32_t since;
        uint32_t offset;
    } steps[] = {{0, 0}, {0, 0}, {1, 255}, {10, 255}, {11, 510}, {20, 510}, {45, 1275}, {45, 1275},
                 {25710, 245}}; // 2571 steps: the offset keeps only its low 16 bits
    TextureSlide slide{0, 0};
    for (const auto &s : steps)
        EXPECT_EQ(s.offset, advanceTextureSlide(&slide, SCENE_START + s.since)) << s.since;

    // A slide that jumps straight to later times gets the same offsets. The offset depends on the
    // time since its first call, not on how many calls were made.
    TextureSlide fromFirstFrame{0, 0};
    EXPECT_EQ(0u, advanceTextureSlide(&fromFirstFrame, SCENE_START));
    EXPECT_EQ(510u, advanceTextureSlide(&fromFirstFrame, SCENE_START + 20));
    EXPECT_EQ(1275u, advanceTextureSlide(&fromFirstFrame, SCENE_START + 45));
}

TEST(TunnelWindows, OffsetsAreTheFlooredCosinePathsWithinTheTable)
{
    for (const auto &at : WINDOWS_AT) {
        TunnelWindow windows[2];
        doubleTunnelWindows(at.t, windows);
        expectWindows(expectedWindows(at.t), windows, at.t);
    }
    // Every 7 ms across the scene, each window stays within columns 0..240 and rows 0..320, so a
    // 240 x 320 view fits in the 480 x 640-entry table.
    for (int t = SCENE_START; t < int(QUAD_TUNNEL_START); t += 7) {
        TunnelWindow windows[2];
        doubleTunnelWindows(t, windows);
        for (int k = 0; k < 2; k++) {
            ASSERT_TRUE(windows[k].column >= 0 && windows[k].column <= 240) << t << " window " << k;
            ASSERT_TRUE(windows[k].row >= 0 && windows[k].row <= 320) << t << " window " << k;
        }
    }
    // The cosine's extremes: q + 412 = 142 k gives cos = +-1 exactly at the edges.
    EXPECT_EQ(0, windowOffset(142, 142.0, 120.0, 120.0));
    // With centre and amplitude both 120, cos -1 gives 0 and cos +1 gives 240, the two ends of the
    // column range.
    EXPECT_EQ(240, windowOffset(284, 142.0, 120.0, 120.0));
}

// Two windows over a table whose left half holds `left` and right half `right`.
TEST(TunnelKernel, PairAddsWholeSixteenBitEntriesAndOffset)
{
    const struct {
        uint16_t left, right;
        uint32_t offset, texel;
    } cases[] = {
        {0x1200, 0x0000, 255, 0x12FF},    // low byte 0x00 + 255: same row
        {0x1201, 0x0000, 255, 0x1300},    // low byte 0x01 + 255: carry into the row
        {0xFF01, 0x00FF, 0x0100, 0x0100}, // the sum wraps at 16 bits
        {0x0001, 0xFFFF, 0, 0x0000},
        {0x3412, 0x0101, 0x8000, 0xB513},
    };
    // The table is 640 rows of 480 two-byte little-endian entries. Window 0 at 0,0 reads only the
    // left half and window 1 at 240,320 only the right half, so each output pixel adds one left
    // entry and one right entry.
    std::vector<uint8_t> table(TUNNEL_TABLE_BYTES), indices(76800);
    const TunnelWindow windows[2] = {{0, 0}, {240, 320}};
    for (const auto &c : cases) {
        for (int r = 0; r < 640; r++)
            for (int col = 0; col < 480; col++) {
                const uint16_t e = col < 240 ? c.left : c.right;
                table[r * 960 + col * 2] = uint8_t(e);
                table[r * 960 + col * 2 + 1] = uint8_t(e >> 8);
            }
        // Only the expected texel holds 0xAB, so an all-0xAB buffer shows that every pixel used
        // (left + right + offset) mod 65536. For example, 0x3412 + 0x0101 + 0x8000 = 0xB513.
        std::vector<uint8_t> texels(65536, 0);
        texels[c.texel] = 0xAB;
        drawTunnelPair(indices.data(), table.data(), texels.data(), windows, c.offset);
        EXPECT_EQ(std::vector<uint8_t>(76800, 0xAB), indices) << std::hex << c.left << " + " << c.right;
    }
}

TEST_F(DoubleTunnelTest, FirstFrameClearsTheBufferAndPresentsEntryZeroThenNothingUntilTheBand)
{
    // The index buffer is filled with 0x55 first, so a screen of picture[0] shows that the first
    // frame zeroes the buffer before presenting it.
    memset(indexBuffer, 0x55, INDEX_BUFFER_SIZE);
    render(SCENE_START);
    for (int y = 0; y < 320; y++)
        ASSERT_TRUE(rowIs(scope.surface, y, picture[0]));
    // Pixels beyond the row's 240 are left alone.
    EXPECT_EQ(SENTINEL, pixelAt(scope.surface, 255, 100));

    scope.markSurface();
    // After the surface is marked, a frame 168 ms in must leave every row at SENTINEL: nothing is
    // presented until the band's first step at 169 ms.
    render(SCENE_START + 168);
    for (int y = 0; y < 320; y++)
        ASSERT_TRUE(rowIs(scope.surface, y, SENTINEL));
}

TEST_F(DoubleTunnelTest, BandWidensFortyRowsEvery169MillisecondsFromTheMiddle)
{
    // The band grows 40 rows per whole 169 ms. 338 / 169 = 2 steps give 80 rows from top 120, and
    // 1352 = 8 * 169 reaches all 320 rows.
    const struct {
        int since, rows;
    } bands[] = {{169, 40}, {337, 40}, {338, 80}, {1183, 280}, {1352, 320}, {5000, 320}};
    render(SCENE_START);
    for (const auto &b : bands) {
        scope.markSurface();
        render(SCENE_START + b.since);
        const int top = (320 - b.rows) / 2;
        for (int y = 0; y < 320; y++) {
            if (y < top || y >= top + b.rows)
                ASSERT_TRUE(rowIs(scope.surface, y, SENTINEL)) << "since " << b.since;
            else
                ASSERT_TRUE(rowShows(scope.surface, y, y - top, picture.data())) << "since " << b.since;
        }
    }
}

TEST_F(DoubleTunnelTest, FramesMatchADirectEvaluationOfTheFormula)
{
    // No frame is rendered before 26003, so it becomes the first frame and the offset counts from
    // it. That is why expectedOffset takes the time since 26003, not since SCENE_START. Each time
    // checked has hand-worked windows.
    const int first = 26003;
    for (int since : {0, 20, 45, 4268, 9999}) {
        render(first + since);
        const std::vector<uint8_t> want =
            slowFrame(scope.table.data(), testTexels(), expectedWindows(first + since), expectedOffset(since));
        // 76800 bytes is the whole 240 x 320 index buffer, compared with the slow evaluation.
        ASSERT_EQ(0, memcmp(want.data(), indexBuffer, 76800)) << "since " << since;
    }
}

TEST_F(DoubleTunnelTest, PaletteChangesAtItsDemoTimes)
{
    // Each switch is checked on both sides of its millisecond: bright from 30464, swapped from
    // 30998, bright again from 39288, and the picture's own palette from 40286, still in use at
    // 40797.
    const struct {
        int32_t t;
        const std::vector<uint16_t> *palette;
    } frames[] = {
        {30463, &picture}, {30464, &bright}, {30997, &bright}, {30998, &swapped}, {39287, &swapped},
        {39288, &bright},  {40285, &bright}, {40286, &picture}, {40796, &picture}, {40797, &picture},
    };
    render(SCENE_START);
    for (const auto &f : frames) {
        scope.markSurface();
        render(f.t);
        EXPECT_TRUE(wholeScreenShows(*f.palette)) << f.t;
    }
    // The three palettes must differ, or the checks above could not tell them apart.
    ASSERT_NE(picture, bright);
    ASSERT_NE(picture, swapped);
    ASSERT_NE(bright, swapped);
}

TEST_F(DoubleTunnelTest, ClosingDropsThePictureOffTheBottomOverBlack)
{
    // One frame is drawn before the closing starts. From 40797 the top fall rows are black and the
    // picture is shifted down by fall. The fall grows faster than time: 112 rows at 300 ms, 318 at
    // 505, and all 320 from 506.
    render(40700);
    const struct {
        int since, fall;
    } frames[] = {{0, 0}, {20, 0}, {300, 112}, {505, 318}, {506, 320}, {900, 320}};
    for (const auto &f : frames) {
        scope.markSurface();
        render(40797 + f.since);
        for (int y = 0; y < 320; y++) {
            if (y < f.fall)
                ASSERT_TRUE(rowIs(scope.surface, y, 0)) << "since " << f.since;
            else
                ASSERT_TRUE(rowShows(scope.surface, y, y - f.fall, picture.data())) << "since " << f.since;
            // Column 240, past the row, is never written.
            ASSERT_EQ(SENTINEL, pixelAt(scope.surface, 240, y));
        }
    }
}

// Without a tunnel table (nor a picture: unusable pictures are in the suite
// of every scene) the scene plays on, black.
TEST(DoubleTunnelFallback, NoTableGivesABlackTunnel)
{
    TunnelScope scope;
    // Cleared before set-up so the scene has no table. The times cover the palette switches and
    // the closing, and every row must be black at each of them.
    tunnelTable = nullptr;
    doubleTunnelSetUp();
    for (int32_t t : {SCENE_START, 30000, 31000, 39500, 40400, 40797}) {
        scope.markSurface();
        doubleTunnelRender(scope.surface, uint32_t(t));
        for (int y = 0; y < 320; y++)
            ASSERT_TRUE(rowIs(scope.surface, y, 0)) << t;
    }
    doubleTunnelTearDown();
}

} // namespace
