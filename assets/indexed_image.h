// Indexed pictures: 8-bit palette indices with a 256-entry palette of 6-bit
// intensities, and the palette's RGB565 form made once at load time.
#pragma once

#include <cstdint>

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
// fallback then), else from the loose file `path`. Returns null when it
// cannot be read or is too short for its header and palette.
IndexedImage *loadIndexedImage(const char *path, ZEPArchive *archive);

// Releases the picture's buffers and zeroes every field; the record itself
// stays allocated. Null is ignored.
void freeIndexedImage(IndexedImage *image);

// Turns 768 bytes of 6-bit red, green, blue into a new table of 256 RGB565
// values; null for null.
uint16_t *convertPalette(const uint8_t *palette);

// Number of pixel bytes the picture holds after its header and palette.
int32_t indexedPixelCount(const IndexedImage *image);

// True when the picture is 8-bit with a palette and holds at least `count`
// pixel bytes: what a renderer must know before it reads `count` pixels.
bool hasIndexedPixels(const IndexedImage *image, int32_t count);
