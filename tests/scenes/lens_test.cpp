#include "scenes/lens.h"
#include "scenes/lens_internal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/indexed_image.h"
#include "runtime/random.h"
#include "runtime/state.h"
#include "tests/support/picture_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_surface.h"

namespace {

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;
constexpr uint8_t UNTOUCHED = 0xFF; // never a picture index below

// Picture index at (x, y): values 0..250, so UNTOUCHED never comes from it.
uint8_t pictureIndex(int x, int y)
{
    return static_cast<uint8_t>((x * 7 + y * 3) % 251);
}

// Earlier content of the index buffer: never 0, so cleared bytes show.
uint8_t earlierIndex(int x, int y)
{
    return static_cast<uint8_t>(1 + (x * 5 + y * 11) % 250);
}

std::vector<uint8_t> makePicturePixels()
{
    std::vector<uint8_t> pixels(W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            pixels[y * W + x] = pictureIndex(x, y);
    return pixels;
}

std::vector<uint8_t> makeEarlierBuffer()
{
    std::vector<uint8_t> buffer(W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            buffer[y * W + x] = earlierIndex(x, y);
    return buffer;
}

// Masks of LENS_SIZE x LENS_SIZE.
std::vector<uint8_t> fullMask()
{
    return std::vector<uint8_t>(LENS_SIZE * LENS_SIZE, 7);
}

std::vector<uint8_t> blankMask()
{
    return std::vector<uint8_t>(LENS_SIZE * LENS_SIZE, 0);
}

std::vector<uint8_t> checkerMask()
{
    std::vector<uint8_t> mask(LENS_SIZE * LENS_SIZE);
    for (int y = 0; y < LENS_SIZE; y++)
        for (int x = 0; x < LENS_SIZE; x++)
            mask[y * LENS_SIZE + x] = static_cast<uint8_t>((x + y) & 1 ? 3 : 0);
    return mask;
}

// The palette every test picture carries: 6-bit intensities.
std::vector<uint8_t> testPalette()
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; i++) {
        palette[3 * i] = static_cast<uint8_t>(i & 63);
        palette[3 * i + 1] = static_cast<uint8_t>((i * 5) & 63);
        palette[3 * i + 2] = static_cast<uint8_t>((i >> 2) & 63);
    }
    return palette;
}

// Writes a ".raw" picture with the test palette when 8 bits per pixel.
void writeRaw(const char *path, int width, int height, int bitsPerPixel,
              const std::vector<uint8_t> &pixels)
{
    savePicture(path, width, height, bitsPerPixel, testPalette(), pixels);
}

// Which rows the next frame picks, for the generator seeded with `seed`:
// one random number per row, a row is picked when the low two bits are 0.
std::vector<bool> pickedRows(unsigned seed)
{
    seedRandom(seed);
    std::vector<bool> picked(H);
    for (int r = 0; r < H; r++)
        picked[r] = (nextRandom() & 3) == 0;
    return picked;
}

// A seed whose first frame picks row 0.
unsigned seedPickingRowZero()
{
    unsigned seed = 1;
    while (!pickedRows(seed)[0])
        seed++;
    return seed;
}

// Each picked row of `before` pushed right by tear + (320 - r) / 8 with the
// freed bytes 0; the others as they were.
std::vector<uint8_t> tornRows(const std::vector<uint8_t> &before, const std::vector<bool> &picked,
                              int tear)
{
    std::vector<uint8_t> after = before;
    for (int r = 0; r < H; r++) {
        if (!picked[r])
            continue;
        const int shift = tear + ((H - r) >> 3);
        for (int x = 0; x < W; x++)
            after[r * W + x] = x < shift ? 0 : before[r * W + x - shift];
    }
    return after;
}

std::vector<uint8_t> bufferContents()
{
    return std::vector<uint8_t>(indexBuffer, indexBuffer + INDEX_BUFFER_SIZE);
}

void fillBuffer(const std::vector<uint8_t> &contents)
{
    memcpy(indexBuffer, contents.data(), INDEX_BUFFER_SIZE);
}

// A lens scene set up in a temporary working directory holding the
// pictures each test writes, with its own index buffer and surface.
class LensScene : public ::testing::Test {
protected:
    void SetUp() override { surface = makeTestSurface(480, 0xAB); }

    void TearDown() override
    {
        if (setUp)
            lensTearDown();
        SDL_FreeSurface(surface);
    }

    void writeMask(const std::vector<uint8_t> &mask, int width = LENS_SIZE, int height = LENS_SIZE,
                   int bitsPerPixel = 8)
    {
        writeRaw("data/lenscirc.raw", width, height, bitsPerPixel, mask);
    }

    void writePicture(const std::vector<uint8_t> &pixels, int width = W, int height = H,
                      int bitsPerPixel = 8)
    {
        writeRaw("data/relukka.raw", width, height, bitsPerPixel, pixels);
    }

    void setUpScene()
    {
        lensSetUp();
        setUp = true;
    }

    // Renders a frame with the generator seeded first.
    void render(uint32_t t, unsigned seed)
    {
        seedRandom(seed);
        lensRender(surface, t);
    }

    // The surface shows the index buffer through the test palette.
    void expectSurfaceShowsBuffer()
    {
        uint16_t *colours = convertPalette(testPalette().data());
        int wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                wrong += pixelAt(surface, x, y) != colours[indexBuffer[y * W + x]];
        delete[] colours;
        EXPECT_EQ(wrong, 0);
    }

    IndexBufferScope buffer;
    SDL_Surface *surface = nullptr;
    ScratchDir scratch;
    bool setUp = false;
};

// ---------------------------------------------------------------- lens table

TEST(LensTable, SamplesTheSphereAndFallsBackNearTheRim)
{
    std::vector<int32_t> table(LENS_SIZE * LENS_SIZE, -1);
    const std::vector<uint8_t> mask = fullMask();
    buildLensTable(mask.data(), table.data());

    struct Case {
        int x, y;
        int32_t entry;
    } cases[] = {
        {64, 64, 15424},        // the centre: 64 * 240 + 64
        {0, 0, 30 * 240 + 30},  // f = sqrt(3292): 64 - 1920 / 57.376 = 30.54
        {127, 64, 64 * 240 + 125}, // f = sqrt(931): 64 + 1890 / 30.51 = 125.94
        {17, 17, 0},            // u = v = -0.22, truncated toward zero to 0: kept
        {111, 17, 17 * 240 + 111}, // u = 128.2 leaves the box: unmagnified
        {64, 0, 0 * 240 + 64},  // v = -3.7: unmagnified
        {0, 30, 30 * 240 + 0},  // u far below 0: unmagnified
        {22, 8, 8 * 240 + 22},  // on the sphere's rim, f = 0.001: unmagnified
        {106, 120, 120 * 240 + 106},
    };
    for (const Case &c : cases)
        EXPECT_EQ(table[c.y * LENS_SIZE + c.x], c.entry) << "lens pixel (" << c.x << ", " << c.y << ")";
}

TEST(LensTable, WritesOnlyEntriesInsideTheMask)
{
    std::vector<int32_t> table(LENS_SIZE * LENS_SIZE, -1);
    const std::vector<uint8_t> mask = checkerMask();
    buildLensTable(mask.data(), table.data());
    for (int k = 0; k < LENS_SIZE * LENS_SIZE; k++) {
        if (mask[k] == 0) {
            ASSERT_EQ(table[k], -1) << "entry " << k;
        } else {
            ASSERT_GE(table[k], 0) << "entry " << k;
        }
    }
}

TEST(LensTable, EverySampleStaysInsideTheLensBox)
{
    std::vector<int32_t> table(LENS_SIZE * LENS_SIZE, -1);
    const std::vector<uint8_t> mask = fullMask();
    buildLensTable(mask.data(), table.data());
    for (int32_t entry : table) {
        ASSERT_GE(entry, 0);
        ASSERT_LT(entry % 240, LENS_SIZE);
        ASSERT_LT(entry / 240, LENS_SIZE);
    }
}

// ------------------------------------------------------ swing and position

TEST(LensMotion, SwingGrowsEvery64MsUpTo112)
{
    const uint32_t start = 12434;
    struct Case {
        uint32_t elapsed, swing;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {7167, 111}, {7168, 112}, {10297, 112}};
    for (const Case &c : cases)
        EXPECT_EQ(lensSwing(start + c.elapsed, start), c.swing) << c.elapsed << " ms in";
}

TEST(LensMotion, NoSwingKeepsTheLensAgainstTheRightSide)
{
    for (uint32_t t : {12434u, 15000u, 20000u, 22099u}) {
        int32_t lx, ly;
        lensPosition(t, 0, &lx, &ly);
        EXPECT_EQ(lx, 113) << "t = " << t;
    }
}

TEST(LensMotion, PositionAtKnownPhases)
{
    struct Case {
        uint32_t t, swing;
        int32_t lx, ly;
    } cases[] = {
        {0, 112, 1, 96},       // cos 1: the far end of the swing; sin 0
        {4120, 112, 1, 38},    // h = 515, a = 8 pi
        {20600, 112, 1, 122},  // h = 2575, a = 40 pi
        {20600, 50, 63, 122},
        {640, 0, 113, 186},    // sin 1: the lowest point
        {1920, 0, 113, 6},     // sin -1: the highest point
    };
    for (const Case &c : cases) {
        int32_t lx, ly;
        lensPosition(c.t, c.swing, &lx, &ly);
        EXPECT_EQ(lx, c.lx) << "t = " << c.t << ", swing " << c.swing;
        EXPECT_EQ(ly, c.ly) << "t = " << c.t;
    }
}

TEST(LensMotion, SlidesRightOnePixelEveryTwoMsAfter22099)
{
    // 22099 to 22103 share h = 2762, so only the slide tells them apart.
    int32_t still, ly;
    lensPosition(22099, 112, &still, &ly);
    struct Case {
        uint32_t t;
        int32_t slide;
    } cases[] = {{22100, 0}, {22101, 0}, {22102, 1}, {22103, 1}};
    for (const Case &c : cases) {
        int32_t lx;
        lensPosition(c.t, 112, &lx, &ly);
        EXPECT_EQ(lx - still, c.slide) << "t = " << c.t;
    }
    int32_t lx;
    lensPosition(22731, 0, &lx, &ly);
    EXPECT_EQ(lx, 113 + 315);
}

TEST(LensMotion, StaysInsideTheScreenBeforeTheSlide)
{
    for (uint32_t t = 12434; t <= 22099; t++) {
        for (uint32_t swing : {0u, 57u, 112u}) {
            int32_t lx, ly;
            lensPosition(t, swing, &lx, &ly);
            ASSERT_GE(lx, 113 - static_cast<int32_t>(swing)) << "t = " << t;
            ASSERT_LE(lx, 113) << "t = " << t;
            ASSERT_GE(ly, 6) << "t = " << t;
            ASSERT_LE(ly, 186) << "t = " << t;
        }
    }
}

// ------------------------------------------------------------- lens drawing

// A full lens drawn at column lx, row 20, into an untouched buffer must
// cover exactly columns first..last of its 128 rows (none when first > last).
struct DrawnStrip {
    int32_t lx, first, last;
};

class LensDrawing : public ::testing::TestWithParam<DrawnStrip> {};

TEST_P(LensDrawing, ClipsColumnsAsAStripPerRow)
{
    const DrawnStrip strip = GetParam();
    const int32_t ly = 20;
    const std::vector<uint8_t> picture = makePicturePixels();
    const std::vector<uint8_t> mask = fullMask();
    std::vector<int32_t> table(LENS_SIZE * LENS_SIZE);
    buildLensTable(mask.data(), table.data());
    std::vector<uint8_t> buffer(W * H, UNTOUCHED);

    drawLens(buffer.data(), picture.data(), mask.data(), table.data(), strip.lx, ly);

    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const bool lensRow = y >= ly && y < ly + LENS_SIZE;
            const bool drawn = lensRow && x >= strip.first && x <= strip.last;
            const uint8_t value = buffer[y * W + x];
            if (!drawn) {
                ASSERT_EQ(value, UNTOUCHED) << "(" << x << ", " << y << ")";
                continue;
            }
            const int k = (y - ly) * LENS_SIZE + (x - strip.lx);
            ASSERT_EQ(value, picture[ly * W + strip.lx + table[k]]) << "(" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, LensDrawing,
                         ::testing::Values(DrawnStrip{113, 113, 239}, // last lens column clipped
                                           DrawnStrip{112, 112, 239}, // exactly fits
                                           DrawnStrip{1, 1, 128}, DrawnStrip{0, 0, 127},
                                           DrawnStrip{-5, 0, 122},    // first 5 columns skipped
                                           DrawnStrip{239, 239, 239},
                                           DrawnStrip{240, 1, 0},     // nothing
                                           DrawnStrip{413, 1, 0}),
                         [](const ::testing::TestParamInfo<DrawnStrip> &info) {
                             const int32_t lx = info.param.lx;
                             return (lx < 0 ? "LxMinus" : "Lx") + std::to_string(lx < 0 ? -lx : lx);
                         });

TEST(LensDrawingMask, ZeroMaskPixelsLeaveTheBufferUntouched)
{
    const std::vector<uint8_t> picture = makePicturePixels();
    const std::vector<uint8_t> mask = checkerMask();
    std::vector<int32_t> table(LENS_SIZE * LENS_SIZE);
    buildLensTable(mask.data(), table.data());
    std::vector<uint8_t> buffer(W * H, UNTOUCHED);
    const int32_t lx = 50, ly = 100;

    drawLens(buffer.data(), picture.data(), mask.data(), table.data(), lx, ly);

    for (int y = 0; y < LENS_SIZE; y++) {
        for (int x = 0; x < LENS_SIZE; x++) {
            const int k = y * LENS_SIZE + x;
            const uint8_t value = buffer[(ly + y) * W + lx + x];
            if (mask[k] == 0) {
                ASSERT_EQ(value, UNTOUCHED) << "lens pixel (" << x << ", " << y << ")";
            } else {
                ASSERT_EQ(value, picture[ly * W + lx + table[k]]) << "lens pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// ------------------------------------------------------------ whole frames

TEST_F(LensScene, RefreshesPickedRowsWithOneRandPerRow)
{
    writeMask(blankMask());
    writePicture(makePicturePixels());
    setUpScene();
    const std::vector<uint8_t> earlier = makeEarlierBuffer();
    fillBuffer(earlier);

    const unsigned seed = 99;
    const std::vector<bool> picked = pickedRows(seed);
    const int nextRandAfterFrame = nextRandom();
    render(13000, seed);
    EXPECT_EQ(nextRandom(), nextRandAfterFrame) << "a frame takes exactly one random number per row";

    int pickedCount = 0;
    for (int r = 0; r < H; r++) {
        pickedCount += picked[r];
        for (int x = 0; x < W; x++)
            ASSERT_EQ(indexBuffer[r * W + x], picked[r] ? pictureIndex(x, r) : earlierIndex(x, r))
                << "(" << x << ", " << r << ")";
    }
    EXPECT_GT(pickedCount, 0);
    EXPECT_LT(pickedCount, H);
    expectSurfaceShowsBuffer();
}

TEST_F(LensScene, FirstFrameDrawsTheLensAtColumn113FromThePicture)
{
    writeMask(fullMask());
    writePicture(makePicturePixels());
    setUpScene();
    memset(indexBuffer, UNTOUCHED, INDEX_BUFFER_SIZE);

    const unsigned seed = 5;
    const std::vector<bool> picked = pickedRows(seed);
    render(12434, seed);

    // h = 1554: ly = trunc(sin(1554 pi / 160) * 90 + 96) = 25; L = 0 so lx = 113.
    const int lx = 113, ly = 25;
    for (int r = 0; r < H; r++) {
        const bool lensRow = r >= ly && r < ly + LENS_SIZE;
        for (int x = 0; x < W; x++) {
            const uint8_t value = indexBuffer[r * W + x];
            if (lensRow && x >= lx) {
                ASSERT_NE(value, UNTOUCHED) << "(" << x << ", " << r << ")";
            } else {
                ASSERT_EQ(value, picked[r] ? pictureIndex(x, r) : UNTOUCHED) << "(" << x << ", " << r << ")";
            }
        }
    }
    // The lens shows the picture, not the buffer: its top-left pixel samples
    // 30 rows and columns in, its pixel (0, 30) falls back to the picture
    // pixel under it, its centre is the picture pixel under the centre.
    EXPECT_EQ(indexBuffer[ly * W + lx], pictureIndex(lx + 30, ly + 30));
    EXPECT_EQ(indexBuffer[(ly + 30) * W + lx], pictureIndex(lx, ly + 30));
    EXPECT_EQ(indexBuffer[(ly + 64) * W + lx + 64], pictureIndex(lx + 64, ly + 64));
    expectSurfaceShowsBuffer();
}

TEST_F(LensScene, SwingIsMeasuredFromTheFirstFrame)
{
    writeMask(fullMask());
    writePicture(makePicturePixels());
    setUpScene();
    render(12434, 1);

    // 20600 is 8166 ms later: L = 112 at the far end of the swing (cos 1),
    // so lx = 1 and ly = 122. A lens row the frame does not refresh shows
    // the lens in columns 1..128 only.
    memset(indexBuffer, UNTOUCHED, INDEX_BUFFER_SIZE);
    const unsigned seed = 8;
    const std::vector<bool> picked = pickedRows(seed);
    render(20600, seed);
    int checkedRows = 0;
    for (int r = 122; r < 122 + LENS_SIZE; r++) {
        if (picked[r])
            continue;
        checkedRows++;
        for (int x = 0; x < W; x++)
            ASSERT_EQ(indexBuffer[r * W + x] != UNTOUCHED, x >= 1 && x <= 128) << "(" << x << ", " << r << ")";
    }
    EXPECT_GT(checkedRows, 0);
}

TEST_F(LensScene, TearShiftsPickedRowsAndClearsTheirLeftPart)
{
    writeMask(blankMask());
    writePicture(makePicturePixels());
    setUpScene();
    std::vector<uint8_t> expected = makeEarlierBuffer();
    fillBuffer(expected);

    // The first frame after 20687 starts the tear: G = 0, row 0 moves by 40.
    const unsigned first = seedPickingRowZero();
    expected = tornRows(expected, pickedRows(first), 0);
    render(20700, first);
    ASSERT_EQ(bufferContents(), expected);
    EXPECT_EQ(indexBuffer[39], 0);
    EXPECT_EQ(indexBuffer[40], earlierIndex(0, 0));

    // G grows by one every 32 ms: 100 ms later it is 3.
    expected = tornRows(expected, pickedRows(17), 3);
    render(20800, 17);
    ASSERT_EQ(bufferContents(), expected);

    // ... and stops at 120.
    expected = tornRows(expected, pickedRows(18), 120);
    render(20700 + 32 * 200, 18);
    ASSERT_EQ(bufferContents(), expected);
    expectSurfaceShowsBuffer();
}

TEST_F(LensScene, BottomRowsNeverMoveOnTheFirstTornFrame)
{
    writeMask(blankMask());
    writePicture(makePicturePixels());
    setUpScene();
    const std::vector<uint8_t> earlier = makeEarlierBuffer();
    fillBuffer(earlier);
    // Every row picked or not, rows 313..319 get a shift of 0.
    for (unsigned seed = 1; seed <= 8; seed++)
        render(20688, seed);
    for (int r = 313; r < H; r++)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(indexBuffer[r * W + x], earlierIndex(x, r)) << "(" << x << ", " << r << ")";
}

TEST_F(LensScene, LensSlidOffTheScreenDrawsNothingWhileRowsAndBlitGoOn)
{
    writeMask(fullMask());
    writePicture(makePicturePixels());
    setUpScene();
    std::vector<uint8_t> expected = makeEarlierBuffer();
    fillBuffer(expected);

    // First frame at 22700: L = 0, lx = 113 + 300.
    expected = tornRows(expected, pickedRows(3), 0);
    render(22700, 3);
    ASSERT_EQ(bufferContents(), expected);
    expectSurfaceShowsBuffer();
}

TEST_F(LensScene, SameSeedGivesTheSameFrames)
{
    writeMask(fullMask());
    writePicture(makePicturePixels());

    auto run = [&](unsigned seed) {
        setUpScene();
        memset(indexBuffer, 0, INDEX_BUFFER_SIZE);
        seedRandom(seed);
        std::vector<uint32_t> digests;
        for (uint32_t t = 12434; t <= 22731; t += 40) {
            lensRender(surface, t);
            uint32_t digest = 2166136261u;
            for (int i = 0; i < INDEX_BUFFER_SIZE; i++)
                digest = (digest ^ indexBuffer[i]) * 16777619u;
            digests.push_back(digest);
        }
        lensTearDown();
        setUp = false;
        return digests;
    };
    const std::vector<uint32_t> first = run(2024);
    EXPECT_EQ(run(2024), first);
    EXPECT_NE(run(2025), first);
}

// ------------------------------------------------------------- bad pictures

struct BadAssets {
    const char *name;
    bool writeMask, writePicture;
    int maskWidth, maskHeight, maskBits, maskBytes;
    int pictureWidth, pictureHeight, pictureBits, pictureBytes;
    bool showsPicture; // else black frames
};

class LensBadAssets : public LensScene, public ::testing::WithParamInterface<BadAssets> {};

TEST_P(LensBadAssets, DrawsSomethingDefined)
{
    const BadAssets c = GetParam();
    if (c.writeMask) {
        std::vector<uint8_t> mask = fullMask();
        mask.resize(c.maskBytes, 7);
        writeMask(mask, c.maskWidth, c.maskHeight, c.maskBits);
    }
    if (c.writePicture) {
        std::vector<uint8_t> pixels = makePicturePixels();
        pixels.resize(c.pictureBytes, 9);
        writePicture(pixels, c.pictureWidth, c.pictureHeight, c.pictureBits);
    }
    setUpScene();
    std::vector<uint8_t> expected = makeEarlierBuffer();
    fillBuffer(expected);

    // A refreshing frame and a torn frame with the lens slid off the screen.
    const std::vector<bool> refreshed = pickedRows(4);
    render(12434, 4);
    if (c.showsPicture) {
        // No lens: exactly the picked rows refreshed.
        for (int r = 0; r < H; r++)
            if (refreshed[r])
                for (int x = 0; x < W; x++)
                    expected[r * W + x] = pictureIndex(x, r);
        ASSERT_EQ(bufferContents(), expected);
        expectSurfaceShowsBuffer();
    } else {
        ASSERT_EQ(bufferContents(), expected);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ASSERT_EQ(pixelAt(surface, x, y), 0) << "(" << x << ", " << y << ")";
    }
    render(22700, 6);
    if (!c.showsPicture) {
        ASSERT_EQ(bufferContents(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, LensBadAssets,
    ::testing::Values(
        // Unusable pictures with an unusable mask are in the suite of
        // every scene; here the mask is whole.
        BadAssets{"NoPicture", true, false, 128, 128, 8, 16384, 0, 0, 0, 0, false},
        BadAssets{"NoMask", false, true, 0, 0, 0, 0, 240, 320, 8, 76800, true},
        BadAssets{"MaskTooSmall", true, true, 64, 64, 8, 4096, 240, 320, 8, 76800, true},
        BadAssets{"MaskShortOfPixels", true, true, 128, 128, 8, 16383, 240, 320, 8, 76800, true},
        BadAssets{"MaskWiderThanTall", true, true, 256, 64, 8, 16384, 240, 320, 8, 76800, true},
        BadAssets{"MaskRightWidthAndPixelsWrongHeight", true, true, 128, 64, 8, 16384, 240, 320, 8, 76800, true}),
    [](const ::testing::TestParamInfo<BadAssets> &info) { return std::string(info.param.name); });

} // namespace
