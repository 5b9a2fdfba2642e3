// What the warp scenes' tests share: a temporary working directory whose
// "data/" holds the scene's picture, the demo's index buffer and screen
// surface, and pictures whose texels and colours are all told apart.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/state.h"
#include "tests/support/byte_strings.h"
#include "tests/support/picture_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_surface.h"

namespace warp_fixture {

// Bytes from a fixed xorshift sequence: neighbours in any direction differ
// often enough that a texel read one step off shows.
inline std::vector<uint8_t> scatteredBytes(size_t count, uint32_t seed)
{
    return xorshiftBytes(count, seed);
}

// 6-bit colours that spread over every channel's range, including the
// extremes, so that clamped and unclamped palette steps differ.
inline std::vector<uint8_t> spreadPalette()
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; i++) {
        palette[3 * i] = static_cast<uint8_t>((i * 37 + 63) & 63);
        palette[3 * i + 1] = static_cast<uint8_t>((i * 11 + 5) & 63);
        palette[3 * i + 2] = static_cast<uint8_t>((i * 23 + 40) & 63);
    }
    return palette;
}

// The RGB565 table the loader makes from 6-bit colours.
inline std::vector<uint16_t> palette565(const std::vector<uint8_t> &palette)
{
    std::vector<uint16_t> table(256);
    for (int i = 0; i < 256; i++)
        table[i] = static_cast<uint16_t>((palette[3 * i] >> 1) << 11 | palette[3 * i + 1] << 5 |
                                         palette[3 * i + 2] >> 1);
    return table;
}

// The demo's state for one scene test: a zeroed index buffer, a screen
// surface wider than a row (with an odd pitch, so rows must step by
// pitch / 2 pixels), and a fresh working directory with "data/".
struct WarpScope {
    IndexBufferScope indices;
    SDL_Surface *surface = makeTestSurface(513, 0x5A);
    ScreenSurfaceScope screen{surface};
    ScratchDir scratch;

    ~WarpScope() { SDL_FreeSurface(surface); }
};

// True when every screen pixel shows its index buffer byte through `colours`.
inline ::testing::AssertionResult screenShows(SDL_Surface *surface, const uint16_t *colours)
{
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const uint16_t want = colours[indexBuffer[y * SCREEN_WIDTH + x]];
            const uint16_t got = pixelAt(surface, x, y);
            if (got != want)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << std::hex
                                                     << got << " != " << want;
        }
    return ::testing::AssertionSuccess();
}

// The first index buffer byte that differs from `expected`, if any.
inline ::testing::AssertionResult bufferMatches(const std::vector<uint8_t> &expected)
{
    for (int k = 0; k < INDEX_BUFFER_SIZE; k++)
        if (indexBuffer[k] != expected[k])
            return ::testing::AssertionFailure() << "pixel (" << k % SCREEN_WIDTH << ", " << k / SCREEN_WIDTH
                                                 << "): " << int(indexBuffer[k]) << " != " << int(expected[k]);
    return ::testing::AssertionSuccess();
}

} // namespace warp_fixture
