// Reading one saved frame (NNNNN.rgb565) of the capture's raw output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the file at `path` whole into `bytes`, which holds exactly one
// frame's bytes, refusing anything but a regular file of that size (a
// link, a FIFO, a device, a directory); false with one line in `error`.
bool readFrame(const std::string &path, std::vector<uint8_t> *bytes, std::string *error);
