#include "demo/frame_pixels.h"

void copyFrameRgb565(const SDL_Surface *surface, uint8_t *out)
{
    const uint8_t *row = static_cast<const uint8_t *>(surface->pixels);
    for (int y = 0; y < 320; y++) {
        // Surface memory holds each pixel in the machine's order; the file
        // order is low byte first whatever the machine.
        const uint16_t *pixel = reinterpret_cast<const uint16_t *>(row);
        for (int x = 0; x < 240; x++) {
            *out++ = static_cast<uint8_t>(pixel[x]);
            *out++ = static_cast<uint8_t>(pixel[x] >> 8);
        }
        row += surface->pitch;
    }
}

void rgb565ToRgb888(const uint8_t *rgb565, int count, uint8_t *rgb888)
{
    // Tables for the 5-bit and 6-bit fields, built once.
    static uint8_t widen5[32], widen6[64];
    static bool built = false;
    if (!built) {
        for (int v = 0; v < 32; v++)
            widen5[v] = static_cast<uint8_t>(v << 3 | v >> 2);
        for (int v = 0; v < 64; v++)
            widen6[v] = static_cast<uint8_t>(v << 2 | v >> 4);
        built = true;
    }
    while (count-- > 0) {
        const unsigned pixel = rgb565[0] | rgb565[1] << 8;
        rgb888[0] = widen5[pixel >> 11];
        rgb888[1] = widen6[(pixel >> 5) & 63];
        rgb888[2] = widen5[pixel & 31];
        rgb565 += 2;
        rgb888 += 3;
    }
}

uint64_t frameDigest(const uint8_t *bytes, size_t length)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; i++) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}
