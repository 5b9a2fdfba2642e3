#include <gtest/gtest.h>

#include <vector>

#include "runtime/picture_fit.h"

namespace {

TEST(PictureFitTest, LargestWholeScaleCentredOnCommonDisplays)
{
    struct Case {
        int displayWidth, displayHeight;
        int scale, x, y;
    };
    const Case cases[] = {
        {1920, 1080, 3, 600, 60},  // height limits: 720 x 960
        {1280, 1024, 3, 280, 32},  // 720 x 960
        {1366, 768, 2, 443, 64},   // 480 x 640, odd margin rounded down
        {3840, 2160, 6, 1200, 120},
        {1080, 1920, 4, 60, 320},  // a monitor on its side: width limits
        {240, 320, 1, 0, 0},       // exactly the picture
        {639, 959, 2, 79, 159},    // one pixel short of 3 each way
    };
    for (const Case &c : cases) {
        const PictureFit fit = fitPicture(240, 320, c.displayWidth, c.displayHeight);
        EXPECT_EQ(c.scale, fit.scale) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(c.x, fit.x) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(c.y, fit.y) << c.displayWidth << "x" << c.displayHeight;
    }
}

TEST(PictureFitTest, SmallerDisplayKeepsScaleOneAndCutsEvenly)
{
    const PictureFit fit = fitPicture(240, 320, 200, 300);
    EXPECT_EQ(1, fit.scale);
    EXPECT_EQ(-20, fit.x);
    EXPECT_EQ(-10, fit.y);
}

TEST(PictureFitTest, ScalingRepeatsEachPixelAsASquare)
{
    // 2 x 2 pixels of 2 bytes, rows padded to 6 bytes; target rows padded too.
    const std::vector<uint8_t> source = {0x0A, 0x0D, 0x1A, 0x00, 0xEE, 0xEE,
                                         0x01, 0x02, 0x03, 0x04, 0xEE, 0xEE};
    const int scale = 3;
    const size_t targetPitch = 2 * scale * 2 + 4;
    std::vector<uint8_t> target(targetPitch * 2 * scale, 0x55);
    scalePicture(source.data(), 6, 2, 2, 2, target.data(), targetPitch, scale);
    for (int y = 0; y < 2 * scale; ++y) {
        for (int x = 0; x < 2 * scale; ++x) {
            const uint8_t *pixel = &source[(y / scale) * 6 + (x / scale) * 2];
            const uint8_t *shown = &target[y * targetPitch + x * 2];
            EXPECT_EQ(pixel[0], shown[0]) << x << "," << y;
            EXPECT_EQ(pixel[1], shown[1]) << x << "," << y;
        }
        // The padding past the picture is left alone.
        for (size_t b = 2 * scale * 2; b < targetPitch; ++b)
            EXPECT_EQ(0x55, target[y * targetPitch + b]) << y;
    }
}

} // namespace
