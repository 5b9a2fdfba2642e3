/*
 * Builds the byte images of test pictures in the header-palette-pixels layout and writes them to
 * disk, including deliberately unusable variants. pictureBytes assembles the bytes, savePicture
 * writes them and fails the test when the file cannot be opened, and saveUnusablePicture chooses
 * one damaged layout per kind, mostly through savePicture. unusablePictureName gives each kind a
 * label for test output.
 */
#include "tests/support/picture_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// 8-bit colours and pixels that are not all zero, so a picture that were
// used by mistake would show.
std::vector<uint8_t> someBytes(size_t count, uint8_t seed)
{
    // The |1 sets the lowest bit, so no byte is ever zero; with seed 5, i=0 gives 5, i=1 gives 35,
    // and i=9 gives 266|1=267, kept as 11.
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; i++)
        bytes[i] = static_cast<uint8_t>((i * 29 + seed) | 1);
    return bytes;
}

} // namespace

std::vector<uint8_t> pictureBytes(int width, int height, int bitsPerPixel,
                                  const std::vector<uint8_t> &palette,
                                  const std::vector<uint8_t> &pixels)
{
    std::vector<uint8_t> bytes;
    // Each word is stored low byte first: width 240 gives 240, 0 and height 320 gives 64, 1. Bits
    // above 16 are dropped.
    for (int word : {0, width, height, bitsPerPixel}) {
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    // For any other depth the palette argument is ignored, so a 16-bit picture carries none.
    if (bitsPerPixel == 8)
        bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

void savePicture(const char *path, int width, int height, int bitsPerPixel,
                 const std::vector<uint8_t> &palette, const std::vector<uint8_t> &pixels)
{
    const std::vector<uint8_t> bytes = pictureBytes(width, height, bitsPerPixel, palette, pixels);
    FILE *file = fopen(path, "wb");
    // ASSERT_NE returns from this function on failure, so fwrite never sees a null file.
    ASSERT_NE(file, nullptr) << path;
    // A short write is a non-fatal failure; the file is still closed.
    EXPECT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file)) << path;
    fclose(file);
}

const char *unusablePictureName(UnusablePicture kind)
{
    switch (kind) {
    case PICTURE_MISSING: return "missing";
    case PICTURE_HEADER_SHORT: return "header_short";
    case PICTURE_SIXTEEN_BIT: return "sixteen_bit";
    case PICTURE_PIXEL_SHORT: return "pixel_short";
    case PICTURE_HALF_SIZE: return "half_size";
    case PICTURE_PALETTE_SHORT: return "palette_short";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

void saveUnusablePicture(const char *path, int width, int height, UnusablePicture kind)
{
    // 768 bytes is a whole palette; every entry holds 63.
    const std::vector<uint8_t> palette(768, 63); // white, were it shown
    const size_t pixels = static_cast<size_t>(width) * height;
    switch (kind) {
    case PICTURE_MISSING:
        // The result of remove is ignored, so an already absent path is fine.
        remove(path);
        break;
    case PICTURE_HEADER_SHORT: {
        std::vector<uint8_t> bytes = pictureBytes(width, height, 8, {}, {});
        // The header is four 2-byte words, 8 bytes, so 7 cuts off the high byte of bits per pixel.
        bytes.resize(7);
        FILE *file = fopen(path, "wb");
        ASSERT_NE(file, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        break;
    }
    case PICTURE_SIXTEEN_BIT:
        // Two bytes per pixel, with an empty palette because pictureBytes writes none at 16 bits.
        savePicture(path, width, height, 16, {}, someBytes(2 * pixels, 5));
        break;
    case PICTURE_PIXEL_SHORT:
        savePicture(path, width, height, 8, palette, someBytes(pixels - 1, 5));
        break;
    case PICTURE_HALF_SIZE:
        // The header claims half the width and height, and the pixels match that: 240 x 320
        // becomes 120 x 160 with 76800 / 4 = 19200 bytes.
        savePicture(path, width / 2, height / 2, 8, palette, someBytes(pixels / 4, 5));
        break;
    case PICTURE_PALETTE_SHORT:
        // A 100-byte palette and no pixels, so the file ends 108 bytes in, inside the palette.
        savePicture(path, width, height, 8, std::vector<uint8_t>(100, 63), {});
        break;
    }
}
