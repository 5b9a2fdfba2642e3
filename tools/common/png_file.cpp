/*
 * Encodes RGB888 pixels to PNG in memory through libpng's write callbacks, then hands the finished
 * bytes to replaceFileWith, so no file is touched unless encoding fully succeeded. libpng errors
 * longjmp to the setjmp point, which frees both structs.
 */
#include "tools/common/png_file.h"

#include <png.h>

#include "tools/common/pending_file.h"

namespace {

void appendBytes(png_structp png, png_bytep bytes, png_size_t length)
{
    // The io pointer is the output vector given to png_set_write_fn; each chunk libpng produces is
    // appended to it.
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

// The bytes are already in memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

} // namespace

bool encodePng(const uint8_t *rgb888, int width, int height, int level, std::vector<uint8_t> *out)
{
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts y*width*3 bytes in; the size_t cast keeps that product from overflowing int,
    // e.g. width 40000 at y 20000 gives 2.4e9.
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(rgb888 + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePngFile(const std::string &path, const uint8_t *rgb888, int width, int height, int level,
                  std::string *error)
{
    std::vector<uint8_t> png;
    if (!encodePng(rgb888, width, height, level, &png)) {
        *error = "cannot write " + path + ": the PNG encoder failed";
        return false;
    }
    return replaceFileWith(path, png.data(), png.size(), error);
}
