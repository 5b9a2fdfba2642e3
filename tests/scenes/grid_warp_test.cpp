// The warped texture grid: cell filling, zoom, drift, nodes, the frame
// around the cells, the brightening and whole frames against a direct
// evaluation.
#include "scenes/grid_warp.h"
#include "scenes/grid_warp_internal.h"

#include <cmath>
#include <cstring>

#include "tests/scenes/warp_fixture.h"

namespace {

using namespace warp_fixture;

constexpr int64_t ONE = 65536;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct Corners {
    int32_t uTL, vTL, uTR, vTR, uBL, vBL, uBR, vBR;
};

struct Rect {
    int32_t left, top, right, bottom;
};

// A cell filled pixel by pixel: each row's edges and step computed from
// the corners directly, in 64-bit arithmetic.
void slowCell(std::vector<uint8_t> &frame, const std::vector<uint8_t> &texels, Rect r, Corners c)
{
    const int64_t rows = r.bottom - r.top + 1, columns = r.right - r.left + 1;
    for (int64_t j = 0; j < rows; j++) {
        const int64_t leftU = c.uTL * ONE + j * ((int64_t(c.uBL - c.uTL) * ONE) / rows);
        const int64_t leftV = c.vTL * ONE + j * ((int64_t(c.vBL - c.vTL) * ONE) / rows);
        const int64_t rightU = c.uTR * ONE + j * ((int64_t(c.uBR - c.uTR) * ONE) / rows);
        const int64_t rightV = c.vTR * ONE + j * ((int64_t(c.vBR - c.vTR) * ONE) / rows);
        const int64_t du = floorDiv(rightU - leftU, ONE) * ONE / columns;
        const int64_t dv = floorDiv(rightV - leftV, ONE) * ONE / columns;
        for (int64_t i = 0; i < columns; i++) {
            const int64_t u = floorDiv(leftU + i * du, ONE) & 127;
            const int64_t v = floorDiv(leftV + i * dv, ONE) & 127;
            frame[(r.top + j) * 240 + r.left + i] = texels[v * 128 + u];
        }
    }
}

// Node coordinates written out from the formulas, one float operation at a time.
WarpNode slowNode(int column, int row, int cx, int cy, int zoom)
{
    const int dx = 16 * column + cx - 240, dy = 16 * row + cy - 320;
    int d = std::abs(dx * dx + dy * dy + 10000) / 64;
    if (d == 0)
        d = 1;
    float u = float(256 * column + cx - 3840);
    u = u * float(zoom);
    u = u / float(d);
    u = u + 240.0f;
    u = u + float(cx);
    float v = float(256 * row + cy - 3840);
    v = v * float(zoom);
    v = v / float(d);
    v = v + 320.0f;
    v = v + float(cy);
    return WarpNode{int32_t(std::trunc(u)), int32_t(std::trunc(v))};
}

// The index buffer a frame should leave: every cell evaluated directly,
// the 4-pixel frame around them at 0.
std::vector<uint8_t> slowFrame(const std::vector<uint8_t> &texels, uint32_t t, uint32_t firstFrame)
{
    const int e = int(t - firstFrame) / 32;
    const int cx = int(std::trunc(std::sin(double(float(e) / 74.0f)) * 220.0));
    const int cy = int(std::trunc(std::cos(double(float(e) / 64.0f)) * 220.0));
    const int zoom = t <= 74395 ? 10 : int(t - 74396) / 16 + 1;
    std::vector<uint8_t> frame(INDEX_BUFFER_SIZE, 0);
    for (int row = 0; row < 39; row++)
        for (int column = 0; column < 29; column++) {
            const WarpNode tl = slowNode(column, row, cx, cy, zoom);
            const WarpNode tr = slowNode(column + 1, row, cx, cy, zoom);
            const WarpNode bl = slowNode(column, row + 1, cx, cy, zoom);
            const WarpNode br = slowNode(column + 1, row + 1, cx, cy, zoom);
            const Rect r{8 * column + 4, 8 * row + 4, 8 * column + 11, 8 * row + 11};
            slowCell(frame, texels, r, Corners{tl.u, tl.v, tr.u, tr.v, bl.u, bl.v, br.u, br.v});
        }
    return frame;
}

bool isFramePixel(int x, int y)
{
    return x < 4 || x > 235 || y < 4 || y > 315;
}

// The scene set up over a texture and palette of known, scattered values.
class GridWarpTest : public ::testing::Test {
protected:
    WarpScope scope;
    std::vector<uint8_t> texels = scatteredBytes(128 * 128, 0x2545F491u);
    std::vector<uint8_t> colours = spreadPalette();
    std::vector<uint16_t> shown = palette565(colours);

    void SetUp() override
    {
        savePicture("data/krid4.raw", 128, 128, 8, colours, texels);
        gridWarpSetUp();
        shown[0] = 0; // the set-up makes entry 0 black
    }
    void TearDown() override { gridWarpTearDown(); }

    uint8_t texel(int u, int v) const { return texels[(v & 127) * 128 + (u & 127)]; }

    // Fills the 8 x 8 cell at (left, top) into the index buffer and onto the
    // screen surface, which must then show each of its indices.
    Rect fill(int left, int top, Corners c)
    {
        SDL_Surface *surface = scope.surface;
        const int stride = surface->pitch / 2;
        fillAndShowWarpCell(indexBuffer + top * 240 + left,
                            static_cast<uint16_t *>(surface->pixels) + top * stride + left, stride,
                            texels.data(), shown.data(), WarpNode{c.uTL, c.vTL}, WarpNode{c.uTR, c.vTR},
                            WarpNode{c.uBL, c.vBL}, WarpNode{c.uBR, c.vBR});
        for (int y = top; y < top + 8; y++)
            for (int x = left; x < left + 8; x++)
                EXPECT_EQ(shown[indexBuffer[y * 240 + x]], pixelAt(surface, x, y)) << x << ", " << y;
        return Rect{left, top, left + 7, top + 7};
    }
};

TEST_F(GridWarpTest, EqualCornersWriteOneTexelAndWrapEvery128)
{
    const struct {
        int32_t u, v;
        int column, row; // the texel expected
    } cases[] = {
        {5, 9, 5, 9},     {-1, 0, 127, 0},     {0, -1, 0, 127},    {-1, -1, 127, 127},
        {130, 5, 2, 5},   {-129, 256, 127, 0}, {1000, 2000, 104, 80},
    };
    for (const auto &c : cases) {
        memset(indexBuffer, 0xEE, INDEX_BUFFER_SIZE);
        fill(20, 30, Corners{c.u, c.v, c.u, c.v, c.u, c.v, c.u, c.v});
        for (int y = 25; y < 43; y++)
            for (int x = 15; x < 33; x++) {
                const bool inside = x >= 20 && x <= 27 && y >= 30 && y <= 37;
                const uint8_t want = inside ? texel(c.column, c.row) : 0xEE;
                ASSERT_EQ(want, indexBuffer[y * 240 + x]) << "corners at " << c.u << ", " << c.v
                                                          << ", pixel " << x << ", " << y;
            }
    }
}

TEST_F(GridWarpTest, CornersEightApartMapOneTexelToOnePixel)
{
    fill(100, 200, Corners{0, 0, 8, 0, 0, 8, 8, 8});
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(texel(x, y), indexBuffer[(200 + y) * 240 + 100 + x]) << x << ", " << y;
}

TEST_F(GridWarpTest, CellsMatchADirectEvaluationOfTheirCorners)
{
    // Fractional edge steps, negative and wrapping spans, cells anywhere on
    // the buffer: the rounding of each row's span to whole texels shows.
    std::vector<uint8_t> expected(INDEX_BUFFER_SIZE, 0xEE);
    memset(indexBuffer, 0xEE, INDEX_BUFFER_SIZE);
    const std::vector<uint8_t> random = scatteredBytes(4000, 99);
    size_t k = 0;
    auto next = [&](int range) { const int v = (random[k] << 8 | random[k + 1]) % range; k += 2; return v; };
    for (int n = 0; n < 150; n++) {
        const int left = next(240 - 8 + 1), top = next(320 - 8 + 1);
        Corners c;
        int32_t *values = &c.uTL;
        for (int i = 0; i < 8; i++)
            values[i] = next(1601) - 800;
        slowCell(expected, texels, fill(left, top, c), c);
    }
    EXPECT_TRUE(bufferMatches(expected));

    const Corners rounding{0, 0, 3, 0, 0, 0, 4, 1};
    slowCell(expected, texels, fill(0, 0, rounding), rounding);
    EXPECT_TRUE(bufferMatches(expected));
}

TEST_F(GridWarpTest, EightByEightCellsMatchForCornersAcrossTheWholeRange)
{
    // Corners far apart, far out in the 32-bit range and on both sides of
    // zero must still give the texels of a direct evaluation.
    std::vector<uint8_t> expected(INDEX_BUFFER_SIZE, 0xEE);
    memset(indexBuffer, 0xEE, INDEX_BUFFER_SIZE);
    const std::vector<uint8_t> random = scatteredBytes(8 * 4 * 200, 7);
    const int32_t scales[] = {1, 37, 4099, 65536, 1 << 20};
    for (int n = 0; n < 200; n++) {
        Corners c;
        int32_t *values = &c.uTL;
        for (int i = 0; i < 8; i++) {
            const uint8_t *b = &random[(n * 8 + i) * 4];
            const int32_t bits = int32_t(uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
            // A quarter of the range keeps the reference's differences in 32 bits.
            values[i] = n % 6 == 5 ? bits / 4 : bits % 1000 * scales[n % 5];
        }
        slowCell(expected, texels, fill(8 * (n % 30), 8 * (n / 30), c), c);
    }
    EXPECT_TRUE(bufferMatches(expected));
}

TEST(GridWarpZoom, StaysAtTenThenDropsToOneAndGrowsEvery16ms)
{
    const struct {
        uint32_t t;
        int32_t zoom;
    } cases[] = {{59934, 10}, {74395, 10}, {74396, 1}, {74411, 1}, {74412, 2}, {74428, 3}, {76462, 130}};
    for (const auto &c : cases)
        EXPECT_EQ(c.zoom, gridWarpZoom(c.t)) << "at " << c.t;
}

TEST(GridWarpDrift, StartsBelowTheCentreAndStaysWithin220)
{
    const WarpDrift start = gridWarpDrift(0);
    EXPECT_EQ(0, start.cx);
    EXPECT_EQ(220, start.cy);
    for (int32_t e = 0; e < 600; e++) {
        const WarpDrift d = gridWarpDrift(e);
        ASSERT_LE(std::abs(d.cx), 220) << e;
        ASSERT_LE(std::abs(d.cy), 220) << e;
    }
    // Truncation toward zero: sin(1) * 220 = 185.1, cos(2) * 220 = -91.55.
    EXPECT_EQ(185, gridWarpDrift(74).cx);
    EXPECT_EQ(-91, gridWarpDrift(128).cy);
}

TEST(GridWarpNode, HandComputedNodes)
{
    const struct {
        int32_t column, row, cx, cy, zoom;
        WarpNode node;
    } cases[] = {
        {15, 20, 0, 0, 10, {240, 402}},        // at the bulge; v offset from 3840, not 5120
        {0, 0, 0, 220, 10, {208, 510}},        // the first frame's top-left node
        {0, 0, -220, -220, 130, {-45, 34}},    // -45.8 truncates toward zero
        {29, 39, 220, 220, 130, {525, 649}},   // the far corner at the largest zoom
        {29, 0, -200, 100, 1, {43, 415}},
    };
    for (const auto &c : cases) {
        const WarpNode n = gridWarpNode(c.column, c.row, WarpDrift{c.cx, c.cy}, c.zoom);
        EXPECT_EQ(c.node.u, n.u) << c.column << ", " << c.row;
        EXPECT_EQ(c.node.v, n.v) << c.column << ", " << c.row;
    }
}

TEST_F(GridWarpTest, FirstFrameClearsTheFrameAroundTheCellsOnce)
{
    memset(indexBuffer, 0xAB, INDEX_BUFFER_SIZE);
    gridWarpRender(scope.surface, 60000);
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 240; x++)
            if (isFramePixel(x, y)) {
                ASSERT_EQ(0, indexBuffer[y * 240 + x]) << x << ", " << y;
                ASSERT_EQ(0, pixelAt(scope.surface, x, y)) << x << ", " << y;
            }

    // Later frames write the cells only.
    indexBuffer[0] = 7;
    indexBuffer[319 * 240 + 239] = 8;
    gridWarpRender(scope.surface, 60020);
    EXPECT_EQ(7, indexBuffer[0]);
    EXPECT_EQ(8, indexBuffer[319 * 240 + 239]);
}

TEST_F(GridWarpTest, FramesMatchADirectEvaluation)
{
    // Drift measured from the first frame, zoom from the absolute time.
    const uint32_t first = 60100;
    const uint32_t times[] = {first, 61000, 69999, 74395, 74396, 74412, 75500};
    for (uint32_t t : times) {
        gridWarpRender(scope.surface, t);
        ASSERT_TRUE(bufferMatches(slowFrame(texels, t, first))) << "at " << t;
        ASSERT_TRUE(screenShows(scope.surface, shown.data())) << "at " << t;
    }
}

TEST_F(GridWarpTest, PaletteBrightensOneStepPerFrameFrom75929)
{
    gridWarpRender(scope.surface, 75928);
    EXPECT_TRUE(screenShows(scope.surface, shown.data()));

    // Entry 0, the frame's colour, climbs to white in eight frames.
    const uint16_t frameColours[] = {0x4924, 0x9248, 0xDB6C, 0xFC90, 0xFDB4, 0xFED8, 0xFFFC, 0xFFFF, 0xFFFF};
    uint32_t t = 75929;
    for (uint16_t want : frameColours) {
        // One step, checked entry by entry in GridWarpBrighten.
        brightenPalette(shown.data());
        gridWarpRender(scope.surface, t);
        EXPECT_EQ(want, pixelAt(scope.surface, 0, 0)) << "at " << t;
        EXPECT_EQ(want, pixelAt(scope.surface, 239, 319)) << "at " << t;
        ASSERT_TRUE(screenShows(scope.surface, shown.data())) << "at " << t;
        t += 20;
    }
}

TEST(GridWarpBrighten, EachChannelClampsOnItsOwn)
{
    const struct {
        uint16_t before, after;
    } cases[] = {
        {0x0000, 0x4924},
        {0xFFFF, 0xFFFF},
        {uint16_t(22 << 11 | 54 << 5 | 27), 0xFFFF},
        {uint16_t(21 << 11 | 53 << 5 | 26), uint16_t(30 << 11 | 62 << 5 | 30)},
        {uint16_t(31 << 11), uint16_t(31 << 11 | 9 << 5 | 4)},
        {uint16_t(63 << 5), uint16_t(9 << 11 | 63 << 5 | 4)},
        {uint16_t(31), uint16_t(9 << 11 | 9 << 5 | 31)},
    };
    uint16_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = cases[i % 7].before;
    brightenPalette(table);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(cases[i % 7].after, table[i]) << "entry " << i << std::hex << " from " << cases[i % 7].before;
}

TEST(GridWarpPicture, ExactlyOneTextureOfPixelsIsEnough)
{
    WarpScope scope;
    const std::vector<uint8_t> texels = scatteredBytes(16384, 3);
    savePicture("data/krid4.raw", 128, 128, 8, spreadPalette(), texels);
    gridWarpSetUp();
    gridWarpRender(scope.surface, 60000);
    EXPECT_TRUE(bufferMatches(slowFrame(texels, 60000, 60000)));
    gridWarpTearDown();
}

} // namespace
