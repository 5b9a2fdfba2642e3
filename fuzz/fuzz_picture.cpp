// Arbitrary bytes as a loose picture file: load it as the scenes do, check
// the record against the bytes it came from, and read every pixel and
// palette entry a renderer would read once hasIndexedPixels said yes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL/SDL.h>

#include "assets/indexed_image.h"
#include "runtime/draw.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr size_t HEADER_BYTES = 8;
constexpr size_t PALETTE_BYTES = 768;

// The input lives in an in-memory file that the loader opens by path.
int memoryFile = -1;
std::string memoryPath;
SDL_Surface *surface = nullptr;

bool StoreInput(const uint8_t *data, size_t size)
{
    if (ftruncate(memoryFile, 0) != 0 || lseek(memoryFile, 0, SEEK_SET) != 0)
        return false;
    return size == 0 || write(memoryFile, data, size) == static_cast<ssize_t>(size);
}

uint16_t ReadU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// What the loader may make of these bytes: short files and 8-bit files
// without a whole palette give no record; a record mirrors the header and
// keeps the bytes. (The loader may also refuse a file too large to use.)
void CheckRecord(const IndexedImage *image, const uint8_t *data, size_t size)
{
    const bool eightBit = size >= HEADER_BYTES && ReadU16(data + 6) == 8;
    const size_t pixelOffset = eightBit ? HEADER_BYTES + PALETTE_BYTES : HEADER_BYTES;
    if (size < pixelOffset)
        Check(image == nullptr);
    if (!image)
        return;
    Check(image->dataSize == static_cast<int32_t>(size));
    Check(memcmp(image->data, data, size) == 0);
    Check(image->width == ReadU16(data + 2) && image->height == ReadU16(data + 4));
    Check(image->bitsPerPixel == ReadU16(data + 6));
    Check(image->pixels == image->data + pixelOffset);
    Check(indexedPixelCount(image) == static_cast<int32_t>(size - pixelOffset));
    if (!eightBit) {
        Check(image->palette == nullptr && image->palette565 == nullptr);
        Check(!hasIndexedPixels(image, 0));
        return;
    }
    Check(image->palette == image->data + HEADER_BYTES && image->palette565 != nullptr);
    // The table is the palette's conversion, whoever asks for it.
    uint16_t *again = convertPalette(image->palette);
    Check(again != nullptr && memcmp(again, image->palette565, 256 * sizeof *again) == 0);
    delete[] again;
}

// Reads what a renderer may read after asking hasIndexedPixels: the pixels
// the header promises, each through the RGB565 table, and a whole screen
// through blitIndexed when the picture holds one.
void DrawAsRenderers(const IndexedImage *image)
{
    const int64_t promised = static_cast<int64_t>(image->width) * image->height;
    if (promised > 0 && promised <= INT32_MAX && hasIndexedPixels(image, static_cast<int32_t>(promised))) {
        uint32_t sum = 0;
        for (int64_t i = 0; i < promised; i++)
            sum += image->palette565[image->pixels[i]];
        volatile uint32_t sink = sum;
        (void)sink;
    }
    if (hasIndexedPixels(image, INDEX_BUFFER_SIZE))
        blitIndexed(surface, image->pixels, image->palette565, 0, SCREEN_HEIGHT);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    memoryFile = memfd_create("picture-fuzz", 0);
    surface = makeScreenSurface();
    if (memoryFile < 0 || !surface)
        abort();
    memoryPath = "/proc/self/fd/" + std::to_string(memoryFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > INT32_MAX || !StoreInput(data, size))
        return 0;

    IndexedImage *image = loadIndexedImage(memoryPath.c_str(), nullptr);
    CheckRecord(image, data, size);
    if (image) {
        DrawAsRenderers(image);
        freeIndexedImage(image);
        Check(image->data == nullptr && image->palette565 == nullptr && image->dataSize == 0);
        delete image;
    }
    Check(convertPalette(nullptr) == nullptr);
    return 0;
}
