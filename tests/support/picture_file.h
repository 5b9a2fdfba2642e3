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

// The ways a picture can be unusable for a scene that needs it whole.
enum UnusablePicture {
    PICTURE_MISSING,
    PICTURE_HEADER_SHORT,   // 7 bytes: less than a header
    PICTURE_SIXTEEN_BIT,    // 16 bits per pixel, no palette
    PICTURE_PIXEL_SHORT,    // 8-bit, one pixel missing
    PICTURE_HALF_SIZE,      // 8-bit, whole, but half as wide and half as tall
    PICTURE_PALETTE_SHORT,  // 8-bit, cut inside its palette
};
constexpr UnusablePicture UNUSABLE_PICTURES[] = {PICTURE_MISSING,     PICTURE_HEADER_SHORT,
                                                 PICTURE_SIXTEEN_BIT, PICTURE_PIXEL_SHORT,
                                                 PICTURE_HALF_SIZE,   PICTURE_PALETTE_SHORT};

// A name for test output: "missing", "header_short", ...
const char *unusablePictureName(UnusablePicture kind);

// Writes at `path` (or, when missing, removes) a picture of `kind` in
// place of a width x height picture.
void saveUnusablePicture(const char *path, int width, int height, UnusablePicture kind);
