// Writing an RGB888 picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes `width` x `height` RGB888 pixels, row after row, as PNG bytes,
// with zlib's compression `level` (0..9) and no time stamp, so the same
// pixels give the same bytes. False only when libpng fails.
bool encodePng(const uint8_t *rgb888, int width, int height, int level, std::vector<uint8_t> *png);

// Encodes as above and writes the file whole or not at all (through a
// temporary renamed into place, see pending_file.h). False with
// "cannot write PATH: REASON" in `error` when it cannot.
bool writePngFile(const std::string &path, const uint8_t *rgb888, int width, int height, int level,
                  std::string *error);
