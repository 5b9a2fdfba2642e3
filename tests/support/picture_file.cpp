#include "tests/support/picture_file.h"

#include <gtest/gtest.h>

#include <cstdio>

std::vector<uint8_t> pictureBytes(int width, int height, int bitsPerPixel,
                                  const std::vector<uint8_t> &palette,
                                  const std::vector<uint8_t> &pixels)
{
    std::vector<uint8_t> bytes;
    for (int word : {0, width, height, bitsPerPixel}) {
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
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
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file)) << path;
    fclose(file);
}
