// The ".raw" picture file the demo loads: an 8-byte header (a word the
// loader skips, width, height, bits per pixel = 8, all little-endian 16-bit),
// 768 palette bytes of 6-bit red, green, blue, then one index per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/art_util.h"

std::vector<uint8_t> encodeRaw(const art::Picture &picture);
