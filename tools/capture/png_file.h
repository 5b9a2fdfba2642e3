// Writing an RGB888 picture as a PNG file.
#pragma once

#include <cstdint>

// Writes `width` x `height` RGB888 pixels, row after row, to `path`.
// False when the file cannot be written.
bool writePngFile(const char *path, const uint8_t *rgb888, int width, int height);
