#include "assets/indexed_image.h"

#include <cstdio>
#include <new>

#include "archive/zep_archive.h"
#include "archive/zep_regular_file.h"
#include "assets/asset_archive.h"
#include "assets/asset_problems.h"

namespace {

constexpr int32_t HEADER_BYTES = 8;
constexpr int32_t PALETTE_BYTES = 768;

// Shown in place of a picture that cannot be used. Never written.
const uint8_t blackPixels[BLACK_STAND_IN_PIXELS] = {};
const uint16_t blackPalette[256] = {};

uint16_t readU16(const uint8_t *p)
{
    // Little-endian: bytes 0x40, 0x01 give 320.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads a whole loose file into a new array; null when it cannot be read,
// is not a regular file or is larger than any picture.
uint8_t *readLooseFile(const char *path, int32_t *size)
{
    FILE *file = ZEPOpenRegularFile(path);
    if (!file)
        return nullptr;
    uint8_t *buffer = nullptr;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    // The length is checked before allocating, so an oversized file costs no memory.
    if (length >= 0 && length <= static_cast<long>(LARGEST_PICTURE_BYTES) && fseek(file, 0, SEEK_SET) == 0) {
        // At least one byte, so an empty file still gives a buffer; its size of 0 then fails the
        // header check in loadIndexedImage.
        buffer = new (std::nothrow) uint8_t[length > 0 ? length : 1];
        if (buffer)
            *size = static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(length), file));
    }
    fclose(file);
    return buffer;
}

} // namespace

uint16_t *convertPalette(const uint8_t *palette)
{
    if (!palette)
        return nullptr;
    uint16_t *table = new (std::nothrow) uint16_t[256];
    if (!table)
        return nullptr;
    for (int i = 0; i < 256; i++) {
        // Shifting 6-bit red and blue right by one fits their 5-bit fields, and green keeps all 6
        // bits: 63, 63, 63 becomes 0xFFFF. The masks drop bits above 63.
        const uint32_t red = (palette[3 * i] >> 1) & 31;
        const uint32_t green = palette[3 * i + 1] & 63;
        const uint32_t blue = (palette[3 * i + 2] >> 1) & 31;
        table[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
    return table;
}

IndexedImage *loadIndexedImage(const char *path, ZEPArchive *archive)
{
    int32_t size = 0;
    uint8_t *data = archive ? archive->ReadResource(path, &size, LARGEST_PICTURE_BYTES) : readLooseFile(path, &size);
    if (!data)
        return nullptr;

    // Too short for its header, or for its palette when it claims one: not
    // a picture.
    const int32_t bitsPerPixel = size >= HEADER_BYTES ? readU16(data + 6) : 0;
    // An 8-bit picture of 500 bytes needs 776, so it is freed and null is returned.
    const int32_t pixelOffset = bitsPerPixel == 8 ? HEADER_BYTES + PALETTE_BYTES : HEADER_BYTES;
    IndexedImage *image = size >= pixelOffset ? new (std::nothrow) IndexedImage : nullptr;
    if (!image) {
        delete[] data;
        return nullptr;
    }

    image->data = data;
    image->dataSize = size;
    image->width = readU16(data + 2);
    image->height = readU16(data + 4);
    image->bitsPerPixel = bitsPerPixel;
    image->palette = bitsPerPixel == 8 ? data + HEADER_BYTES : nullptr;
    image->pixels = data + pixelOffset;
    // For a picture that is not 8-bit, palette is null, so palette565 stays null too.
    image->palette565 = convertPalette(image->palette);
    return image;
}

void freeIndexedImage(IndexedImage *image)
{
    if (!image)
        return;
    delete[] image->data;
    delete[] image->palette565;
    *image = IndexedImage{};
}

void deleteIndexedImage(IndexedImage *image)
{
    freeIndexedImage(image);
    delete image;
}

DrawablePicture loadDrawablePicture(const char *path, ZEPArchive *archive, int32_t pixelCount)
{
    DrawablePicture picture = blackStandIn();
    IndexedImage *image = loadIndexedImage(path, archive);
    if (pixelCount > BLACK_STAND_IN_PIXELS || !hasIndexedPixels(image, pixelCount)) {
        if (reportingAssetProblems())
            reportAssetProblem(path, !image ? assetReadProblem(path, archive, LARGEST_PICTURE_BYTES, HEADER_BYTES)
                                     : image->bitsPerPixel != 8 ? "not an 8-bit picture with a palette"
                                     : "too short: " + std::to_string(indexedPixelCount(image)) +
                                           " pixels, fewer than the " + std::to_string(pixelCount) + " drawn");
        deleteIndexedImage(image);
        return picture;
    }
    picture.image = image;
    picture.pixels = image->pixels;
    picture.palette = image->palette565;
    return picture;
}

DrawablePicture blackStandIn()
{
    return DrawablePicture{nullptr, blackPixels, blackPalette};
}

void releaseDrawablePicture(DrawablePicture *picture)
{
    deleteIndexedImage(picture->image);
    *picture = blackStandIn();
}

int32_t indexedPixelCount(const IndexedImage *image)
{
    if (!image || !image->data)
        return 0;
    // An 8-bit picture of 77576 bytes gives 77576 − 776 = 76800 pixels.
    return image->dataSize - static_cast<int32_t>(image->pixels - image->data);
}

bool hasIndexedPixels(const IndexedImage *image, int32_t count)
{
    // The palette565 test also catches a failed palette allocation.
    return image && image->bitsPerPixel == 8 && image->palette565 &&
           indexedPixelCount(image) >= count;
}
