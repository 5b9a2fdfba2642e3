/*
 * Turns a drawn 16-bit surface into portable bytes. copyFrameRgb565 packs its rows low byte first,
 * rgb565ToRgb888 widens those bytes into pictures, and frameDigest hashes any such buffer.
 */
#include "demo/frame_pixels.h"

void copyFrameRgb565(const SDL_Surface *surface, uint8_t *out)
{
    const uint8_t *row = static_cast<const uint8_t *>(surface->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        // Surface memory holds each pixel in the machine's order; the file
        // order is low byte first whatever the machine.
        const uint16_t *pixel = reinterpret_cast<const uint16_t *>(row);
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            *out++ = static_cast<uint8_t>(pixel[x]);
            *out++ = static_cast<uint8_t>(pixel[x] >> 8);
        }
        // Stepping by pitch rather than by width times two skips the padding the surface may keep
        // at the end of each row.
        row += surface->pitch;
    }
}

void rgb565ToRgb888(const uint8_t *rgb565, int count, uint8_t *rgb888)
{
    while (count-- > 0) {
        // Rebuilds the pixel from its low and high bytes, matching copyFrameRgb565's output on any
        // machine; bytes 0x1F, 0xF8 give 0xF81F.
        const uint32_t pixel = rgb565[0] | rgb565[1] << 8;
        rgb888[0] = static_cast<uint8_t>(widenRed565(pixel));
        rgb888[1] = static_cast<uint8_t>(widenGreen565(pixel));
        rgb888[2] = static_cast<uint8_t>(widenBlue565(pixel));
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
