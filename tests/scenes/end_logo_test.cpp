#include "scenes/end_logo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/indexed_image.h"
#include "runtime/state.h"
#include "tests/support/picture_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_surface.h"

namespace {

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;
constexpr int PITCH = 512;       // wider than a row, so the row stepping shows
constexpr uint8_t FILL = 0xA5;   // what the surface held before the frame

uint8_t logoIndex(int x, int y)
{
    return static_cast<uint8_t>((x * 3 + y * 7) & 0xFF);
}

std::vector<uint8_t> logoPalette()
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; i++)
        palette[i] = static_cast<uint8_t>((i * 13 + 5) & 63);
    return palette;
}

// A ".raw" file: header, a palette when 8-bit, then `pixelCount` indices.
std::vector<uint8_t> rawLogo(int bitsPerPixel, int pixelCount)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < pixelCount; i++)
        pixels.push_back(logoIndex(i % W, i / W));
    return pictureBytes(W, H, bitsPerPixel, logoPalette(), pixels);
}

// Runs the scene in a scratch directory holding "data/endlogo.raw" (or
// not), with no archive.
class EndLogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousArchive = archive;
        archive = nullptr;
        surface = makeTestSurface(PITCH, FILL);
    }

    void TearDown() override
    {
        endLogoTearDown();
        SDL_FreeSurface(surface);
        archive = previousArchive;
    }

    void writeLogo(const std::vector<uint8_t> &bytes)
    {
        writeFile("data/endlogo.raw", bytes);
    }

    // True when the bytes after each 480-byte row are still the fill.
    bool paddingUntouched() const
    {
        const uint8_t *pixels = static_cast<const uint8_t *>(surface->pixels);
        for (int y = 0; y < H; y++)
            for (int i = W * 2; i < PITCH; i++)
                if (pixels[y * PITCH + i] != FILL)
                    return false;
        return true;
    }

    ScratchDir scratch;
    ZEPArchive *previousArchive = nullptr;
    SDL_Surface *surface = nullptr;
};

TEST_F(EndLogoTest, EveryFrameShowsTheWholeLogo)
{
    writeLogo(rawLogo(8, W * H));
    endLogoSetUp();
    uint16_t *colours = convertPalette(logoPalette().data());

    for (uint32_t t : {96620u, 98000u, 100000u}) {
        endLogoRender(surface, t);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ASSERT_EQ(pixelAt(surface, x, y), colours[logoIndex(x, y)]) << "t " << t << " at " << x << "," << y;
        // Scribble over the frame: the next one must cover it all again.
        memset(surface->pixels, 0x3C, static_cast<size_t>(W) * 2);
        memset(static_cast<uint8_t *>(surface->pixels) + (H - 1) * PITCH, 0x3C, static_cast<size_t>(W) * 2);
    }
    EXPECT_TRUE(paddingUntouched());
    delete[] colours;
}

TEST_F(EndLogoTest, TearDownTwiceIsHarmless)
{
    writeLogo(rawLogo(8, W * H));
    endLogoSetUp();
    endLogoTearDown();
    endLogoTearDown();
    endLogoRender(surface, 99000); // after tear-down: black, no stale picture
    EXPECT_EQ(pixelAt(surface, 17, 23), 0);
}

} // namespace
