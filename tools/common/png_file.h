// Writing an RGB888 picture as a PNG file.
#pragma once

#include <cstdint>

// Writes `width` x `height` RGB888 pixels, row after row, to `path`, with
// zlib's compression `level` (0..9) and no time stamp, so the same pixels
// give the same file. False when the file cannot be written.
bool writePngFile(const char *path, const uint8_t *rgb888, int width, int height, int level);
