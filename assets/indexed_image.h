// Indexed pictures: 8-bit palette indices with a 256-entry palette of 6-bit
// intensities, and the palette's RGB565 form made once at load time.
//
//     IndexedImage *logo = loadIndexedImage("data/endlogo.raw", archive);
//     if (!hasIndexedPixels(logo, SCREEN_PIXELS)) { /* cannot be drawn */ }
//     blitIndexed(surface, logo->pixels, logo->palette565, 0, SCREEN_HEIGHT);
//     deleteIndexedImage(logo);
//
// The ".raw" layout: a 16-bit word the loader skips, width, height and bits
// per pixel (16-bit little-endian each), then, for 8 bits per pixel, 768
// palette bytes (red, green, blue, 0..63), then the pixels. The loader does
// not compare the pixel bytes with width x height: callers ask
// hasIndexedPixels for what they read.
#pragma once

#include <cstdint>

#include "assets/screen_geometry.h"

class ZEPArchive;

struct IndexedImage {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint8_t *palette;     // data + 8 when 8 bits per pixel, else null
    uint8_t *pixels;      // data + 776 when 8 bits per pixel, else data + 8
    uint8_t *data;        // the whole resource as read (owned)
    uint16_t *palette565; // RGB565 form of palette (owned), or null
    int32_t dataSize;     // bytes held in data
};

// Loads a picture from the archive when one is given (no loose-file
// fallback then), else from the loose file `path`. Returns a new record
// owning its buffers, or null when it cannot be read, is shorter than its
// 8-byte header, is 8-bit and shorter than header and palette (776 bytes),
// or is larger than LARGEST_PICTURE_BYTES (refused before it is read).
IndexedImage *loadIndexedImage(const char *path, ZEPArchive *archive);

// Releases the picture's buffers and zeroes every field; the record itself
// stays allocated. Null is ignored.
void freeIndexedImage(IndexedImage *image);

// Releases the picture's buffers and the record itself. Null is ignored.
void deleteIndexedImage(IndexedImage *image);

// The most pixels the black stand-in below covers: a whole 240 x 320
// picture, the largest a renderer reads.
constexpr int32_t BLACK_STAND_IN_PIXELS = SCREEN_PIXELS;

// A picture a renderer can always read in full: `pixels` holds as many
// pixels as it asked for and `palette` 256 RGB565 entries, both from the
// picture or, when it cannot be used, from a shared black stand-in that is
// never written.
struct DrawablePicture {
    IndexedImage *image;     // owned, or null while the black stand-in is shown
    const uint8_t *pixels;   // the picture's pixels, or black ones
    const uint16_t *palette; // the picture's palette565, or an all-black palette
};

// Loads a picture of which a renderer reads `pixelCount` pixels (at most
// BLACK_STAND_IN_PIXELS), like loadIndexedImage. A picture that cannot be
// loaded, is not 8-bit with a palette or holds fewer pixels is released and
// the black stand-in takes its place, so the scene plays on in black.
DrawablePicture loadDrawablePicture(const char *path, ZEPArchive *archive, int32_t pixelCount);

// The black stand-in alone: what a scene holds before its set-up.
DrawablePicture blackStandIn();

// Releases the picture, if any; the black stand-in takes its place.
void releaseDrawablePicture(DrawablePicture *picture);

// Turns 768 bytes of 6-bit red, green, blue into a new table of 256 RGB565
// values; null for null.
uint16_t *convertPalette(const uint8_t *palette);

// Number of pixel bytes the picture holds after its header and palette.
int32_t indexedPixelCount(const IndexedImage *image);

// True when the picture is 8-bit with a palette and holds at least `count`
// pixel bytes: what a renderer must know before it reads `count` pixels.
bool hasIndexedPixels(const IndexedImage *image, int32_t count);
