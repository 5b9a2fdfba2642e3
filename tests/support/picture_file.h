// Indexed pictures written by tests, in the ".raw" layout the demo reads.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of a picture: an unused word, width, height and bits per pixel
// (16-bit little-endian each), `palette` when 8 bits per pixel (768 bytes
// for a whole one, fewer for a damaged one), then `pixels`.
std::vector<uint8_t> pictureBytes(int width, int height, int bitsPerPixel,
                                  const std::vector<uint8_t> &palette,
                                  const std::vector<uint8_t> &pixels);

// Writes pictureBytes to `path`; a test failure when it cannot.
void savePicture(const char *path, int width, int height, int bitsPerPixel,
                 const std::vector<uint8_t> &palette, const std::vector<uint8_t> &pixels);
