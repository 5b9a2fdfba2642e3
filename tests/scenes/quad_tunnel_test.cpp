#include <gtest/gtest.h>

#include <vector>

#include "runtime/demo_times.h"
#include "scenes/quad_tunnel.h"
#include "scenes/quad_tunnel_internal.h"
#include "scenes/tunnel_common.h"
#include "tests/scenes/tunnel_fixture.h"

namespace {

using namespace tunnel_fixture;

constexpr int32_t SCENE_START = QUAD_TUNNEL_START;

// The four windows (column, row) at a few demo times, worked out once by
// hand from the cosine paths (q = t >> 4):
//   floor(cos(q * pi / 160) * 60 + 120),         floor(cos(q * pi / 150) * 80 + 160)
//   floor(cos((q + 512) * pi / 140) * 120 + 120), floor(cos((q + 1235) * pi / 180) * 160 + 160)
//   floor(cos(q * pi / 180) * 60 + 120),         floor(cos(q * pi / 110) * 80 + 160)
//   floor(cos((q + 512) * pi / 120) * 120 + 120), floor(cos((q + 1235) * pi / 210) * 160 + 160)
// The second window is the mirrored one.
const struct {
    int t;
    int windows[4][2];
} WINDOWS_AT[] = {
    {41431, {{170, 105}, {226, 44}, {141, 169}, {225, 286}}}, // the scene's first frame
    {44007, {{70, 200}, {49, 305}, {81, 80}, {19, 0}}},
    {44027, {{70, 198}, {51, 303}, {82, 80}, {21, 0}}},
    {44052, {{72, 195}, {56, 301}, {83, 80}, {24, 0}}},
    {47008, {{145, 181}, {67, 25}, {151, 111}, {35, 307}}},
    {52000, {{153, 199}, {9, 5}, {179, 171}, {65, 90}}},
    {59933, {{102, 80}, {154, 239}, {70, 239}, {110, 259}}}, // its last frame
};

std::vector<Window> expectedWindows(int t)
{
    for (const auto &at : WINDOWS_AT)
        if (at.t == t) {
            std::vector<Window> windows;
            for (int k = 0; k < 4; k++)
                windows.push_back({at.windows[k][0], at.windows[k][1], k == 1});
            return windows;
        }
    ADD_FAILURE() << "no windows worked out for " << t;
    return std::vector<Window>(4, Window{0, 0, false});
}

// The scene set up over the test picture and the known table.
struct QuadTunnelTest : ::testing::Test {
    TunnelScope scope;
    std::vector<uint16_t> picture = testPalette565();
    std::vector<uint16_t> flash = std::vector<uint16_t>(256);

    void SetUp() override
    {
        savePicture("data/tub2.raw", 256, 256, 8, testPalette(), testTexels());
        quadTunnelSetUp();
        deriveFlashPalette(picture.data(), flash.data());
    }
    void TearDown() override { quadTunnelTearDown(); }

    void render(int32_t t) { quadTunnelRender(scope.surface, uint32_t(t)); }

    ::testing::AssertionResult wholeScreenShows(const std::vector<uint16_t> &palette)
    {
        return screenShowsBuffer(scope.surface, palette.data());
    }
};

TEST(TunnelPalettes, FlashLiftsEveryChannelAndFadeTakesWhiteToBlackInEightFrames)
{
    std::vector<uint16_t> source(256, 0x0000), flash(256);
    source[1] = 0xFFFF;
    source[2] = 0x0841; // r 1, g 2, b 1
    source[3] = 0x8410; // r 16, g 32, b 16: lifted past every limit
    deriveFlashPalette(source.data(), flash.data());
    EXPECT_EQ(0x7BEF, flash[0]);
    EXPECT_EQ(0xFFFF, flash[1]);
    EXPECT_EQ(0x8430, flash[2]);
    EXPECT_EQ(0xFFFF, flash[3]);

    const uint16_t whiteFade[] = {0xDED6, 0xBDAD, 0x9C84, 0x7B60, 0x5A40, 0x3920, 0x1800, 0x0000, 0x0000};
    for (uint16_t want : whiteFade) {
        fadePalette(flash.data());
        EXPECT_EQ(want, flash[1]);
    }
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(0, flash[i]) << i;
}

TEST(TunnelSlideIn, PictureRisesFromTheBottomInUnderASecond)
{
    const struct {
        int32_t since, top;
    } cases[] = {{0, 320}, {1, 319}, {100, 269}, {500, 93}, {998, 0}, {999, 0}, {1000, 0}, {20000, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(c.top, quadTunnelSlideIn(c.since)) << c.since;
}

TEST(TunnelWindows, FourWindowOffsetsAreTheFlooredCosinePaths)
{
    for (const auto &at : WINDOWS_AT) {
        TunnelWindow windows[4];
        quadTunnelWindows(at.t, windows);
        expectWindows(expectedWindows(at.t), windows, at.t);
    }
    // Over the whole scene every window stays inside the 480 x 640 table.
    for (int t = SCENE_START; t < int(GRID_WARP_START); t += 7) {
        TunnelWindow windows[4];
        quadTunnelWindows(t, windows);
        for (int k = 0; k < 4; k++) {
            ASSERT_TRUE(windows[k].column >= 0 && windows[k].column <= 240) << t << " window " << k;
            ASSERT_TRUE(windows[k].row >= 0 && windows[k].row <= 320) << t << " window " << k;
        }
    }
}

// Four windows, one per quadrant of a table whose quadrants hold one value each.
TEST(TunnelKernel, QuadAddsThreeEntriesAndTheMirroredSecond)
{
    const struct {
        uint16_t first, second, third, fourth;
        uint32_t offset, texel;
    } cases[] = {
        {0x0000, 0x2010, 0x0000, 0x0000, 0, 0x1FF0},      // low 0x10, high 0x20
        {0x0000, 0x2000, 0x0000, 0x0000, 0, 0x2000},      // column 0 borrows nothing
        {0x0001, 0x0001, 0x0000, 0x0000, 0, 0x0000},
        {0x0000, 0x0010, 0x0000, 0x0000, 0, 0xFFF0},      // below zero wraps at 16 bits
        {0x1234, 0x00FF, 0x0100, 0x0200, 5, 0x143A},
        {0xFF00, 0x0000, 0x0100, 0x00FF, 0x0001, 0x0100}, // the sum wraps at 16 bits
    };
    std::vector<uint8_t> table(TUNNEL_TABLE_BYTES), indices(76800);
    const TunnelWindow windows[4] = {{0, 0}, {240, 0}, {0, 320}, {240, 320}};
    for (const auto &c : cases) {
        for (int r = 0; r < 640; r++)
            for (int col = 0; col < 480; col++) {
                const uint16_t e = r < 320 ? (col < 240 ? c.first : c.second) : (col < 240 ? c.third : c.fourth);
                table[r * 960 + col * 2] = uint8_t(e);
                table[r * 960 + col * 2 + 1] = uint8_t(e >> 8);
            }
        std::vector<uint8_t> texels(65536, 0);
        texels[c.texel] = 0xAB;
        drawTunnelQuad(indices.data(), table.data(), texels.data(), windows, c.offset);
        EXPECT_EQ(std::vector<uint8_t>(76800, 0xAB), indices) << std::hex << c.first << " " << c.second;
    }
}

TEST_F(QuadTunnelTest, FramesMatchADirectEvaluationOfTheFormula)
{
    const int first = 44007;
    const struct {
        int since, offset;
    } frames[] = {{0, 0}, {20, 510}, {45, 1275}, {3001, (255 * 301) & 0xFFFF}};
    for (const auto &f : frames) {
        render(first + f.since);
        const std::vector<uint8_t> want =
            slowFrame(scope.table.data(), testTexels(), expectedWindows(first + f.since), f.offset);
        ASSERT_EQ(0, memcmp(want.data(), indexBuffer, 76800)) << "since " << f.since;
    }
}

TEST_F(QuadTunnelTest, SlidesUpFromTheBottomLeavingTheRowsAboveAlone)
{
    const struct {
        int since, top;
    } frames[] = {{0, 320}, {1, 319}, {100, 269}, {500, 93}, {998, 0}, {1500, 0}};
    for (const auto &f : frames) {
        scope.markSurface();
        render(SCENE_START + f.since);
        for (int y = 0; y < 320; y++) {
            if (y < f.top)
                ASSERT_TRUE(rowIs(scope.surface, y, SENTINEL)) << "since " << f.since;
            else
                ASSERT_TRUE(rowShows(scope.surface, y, y - f.top, picture.data())) << "since " << f.since;
        }
    }
}

TEST_F(QuadTunnelTest, FlashFromItsTimeAndFadeSeenFromTheFrameAfter)
{
    std::vector<uint16_t> fadedOnce = flash, fadedTwice = flash;
    fadePalette(fadedOnce.data());
    fadePalette(fadedTwice.data());
    fadePalette(fadedTwice.data());
    const struct {
        int32_t t;
        const std::vector<uint16_t> *palette;
    } frames[] = {{57863, &picture}, {57864, &flash}, {58884, &flash}, {58884, &flash},
                  {58885, &flash},   {58886, &fadedOnce}, {58886, &fadedTwice}};
    render(SCENE_START);
    for (const auto &f : frames) {
        render(f.t);
        EXPECT_TRUE(wholeScreenShows(*f.palette)) << f.t;
    }
    ASSERT_NE(picture, flash);
    ASSERT_NE(flash, fadedOnce);
}

// Without a tunnel table (nor a picture: unusable pictures are in the suite
// of every scene) the tunnel is black; the flash still lifts it to grey,
// and the fade takes that back to black.
TEST(QuadTunnelFallback, NoTableGivesABlackTunnel)
{
    TunnelScope scope;
    tunnelTable = nullptr;
    quadTunnelSetUp();
    const struct {
        int32_t t;
        uint16_t colour;
    } frames[] = {{SCENE_START, SENTINEL}, {45000, 0}, {57864, 0x7BEF}, {58885, 0x7BEF}, {58886, 0x5AC6}};
    for (const auto &f : frames) {
        scope.markSurface();
        quadTunnelRender(scope.surface, uint32_t(f.t));
        for (int y = 0; y < 320; y++)
            ASSERT_TRUE(rowIs(scope.surface, y, f.colour)) << f.t;
    }
    quadTunnelTearDown();
}

} // namespace
