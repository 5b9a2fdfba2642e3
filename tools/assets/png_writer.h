// Minimal PNG output for the asset previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB pixels (3 bytes each, row by row) as a PNG file with no
// time stamp, so the same pixels give the same file. False on failure.
bool writeRgbPng(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb);
