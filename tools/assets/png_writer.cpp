/*
 * Encodes an RGB buffer as a non-interlaced 8-bit PNG through libpng, one row per call; any
 * failure closes the file and returns false.
 */
#include "tools/assets/png_writer.h"

#include <png.h>

#include <cstdio>

bool writeRgbPng(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb)
{
    // The buffer must hold exactly width times height times 3 bytes, so a 2 x 2 image needs 12.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3)
        return false;
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        fclose(file);
        return false;
    }
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts y * width * 3 bytes into the buffer.
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failing close, where buffered bytes may still be flushed, also reports false.
    return fclose(file) == 0;
}
