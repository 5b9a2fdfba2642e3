// What the tunnel scenes' tests share: a working directory holding the
// texture picture, a tunnel table of known values, and a slow, direct
// evaluation of a tunnel frame to compare the renderers with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "assets/tunnel_table.h"
#include "runtime/state.h"
#include "scenes/tunnel_common.h"
#include "tests/support/picture_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_surface.h"

namespace tunnel_fixture {

// A palette whose entries all differ and stay away from the channel limits,
// so the derived palettes differ from it too.
inline std::vector<uint8_t> testPalette()
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; i++) {
        palette[3 * i] = uint8_t((i * 5 + 6) % 64);
        palette[3 * i + 1] = uint8_t((i * 3 + 1) % 64);
        palette[3 * i + 2] = uint8_t((i * 7 + 20) % 64);
    }
    return palette;
}

// Texels scattered over all 256 values: texel i and texel i + 1, i + 256
// and i - 256 all differ, so a slip of one column or row shows.
inline std::vector<uint8_t> testTexels()
{
    std::vector<uint8_t> texels(65536);
    for (int i = 0; i < 65536; i++)
        texels[i] = uint8_t((i & 255) * 13 + (i >> 8) * 101 + ((i * 2654435761u) >> 27));
    return texels;
}

// Entry (column c, row r) of the known table: no two neighbours alike and
// not linear in c or r, so windows in the wrong place cannot cancel out.
inline uint16_t knownEntry(int c, int r)
{
    return uint16_t(c * c * 3 + r * 131 + c * r * 7 + (r * r >> 3));
}

inline uint16_t readEntry(const uint8_t *table, int c, int r)
{
    const uint8_t *p = table + r * 960 + c * 2;
    return uint16_t(p[0] | p[1] << 8);
}

// One window as the test sees it: where it lies and whether it is mirrored.
struct Window {
    int column, row;
    bool mirrored;
};

// The scene's windows at demo time t against the ones worked out for it.
inline void expectWindows(const std::vector<Window> &want, const TunnelWindow *got, int t)
{
    for (size_t k = 0; k < want.size(); k++) {
        EXPECT_EQ(want[k].column, got[k].column) << t << " window " << k;
        EXPECT_EQ(want[k].row, got[k].row) << t << " window " << k;
    }
}

// Index buffer byte 240y + x computed directly, pixel by pixel.
inline std::vector<uint8_t> slowFrame(const uint8_t *table, const std::vector<uint8_t> &texels,
                                      const std::vector<Window> &windows, int offset)
{
    std::vector<uint8_t> frame(76800);
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 240; x++) {
            long sum = offset;
            for (const Window &w : windows) {
                const uint16_t e = readEntry(table, w.column + x, w.row + y);
                sum += w.mirrored ? (e >> 8) * 256 - (e & 255) : e;
            }
            frame[y * 240 + x] = texels[((sum % 65536) + 65536) % 65536];
        }
    return frame;
}

// The demo's globals and working directory for one tunnel test: a temporary
// directory with "data/", a tunnel table of known values, a zeroed index
// buffer and a screen surface with a pitch wider than a row.
struct TunnelScope {
    std::vector<uint8_t> table = std::vector<uint8_t>(TUNNEL_TABLE_BYTES);
    uint8_t *previousTable = tunnelTable;
    IndexBufferScope indices;
    SDL_Surface *surface = makeTestSurface(512, 0xA5);
    ScreenSurfaceScope screen{surface};
    ScratchDir scratch;

    TunnelScope()
    {
        for (int r = 0; r < 640; r++)
            for (int c = 0; c < 480; c++) {
                const uint16_t e = knownEntry(c, r);
                table[r * 960 + c * 2] = uint8_t(e);
                table[r * 960 + c * 2 + 1] = uint8_t(e >> 8);
            }
        tunnelTable = table.data();
    }

    ~TunnelScope()
    {
        SDL_FreeSurface(surface);
        tunnelTable = previousTable;
    }

    // Fills the surface with a sentinel so untouched rows show.
    void markSurface() { memset(surface->pixels, 0xA5, size_t(surface->pitch) * 320); }
};

constexpr uint16_t SENTINEL = 0xA5A5;

// True when screen row `screenRow` shows index buffer row `bufferRow` through `palette`.
inline ::testing::AssertionResult rowShows(SDL_Surface *surface, int screenRow, int bufferRow,
                                           const uint16_t *palette)
{
    for (int x = 0; x < 240; x++) {
        const uint16_t want = palette[indexBuffer[bufferRow * 240 + x]];
        const uint16_t got = pixelAt(surface, x, screenRow);
        if (got != want)
            return ::testing::AssertionFailure() << "screen row " << screenRow << " column " << x
                                                 << ": " << std::hex << got << " != " << want;
    }
    return ::testing::AssertionSuccess();
}

// True when every pixel of screen row `screenRow` is `value`.
// Every screen row shows the index buffer row of the same number through `colours`.
inline ::testing::AssertionResult screenShowsBuffer(SDL_Surface *surface, const uint16_t *colours)
{
    for (int y = 0; y < 320; y++) {
        ::testing::AssertionResult row = rowShows(surface, y, y, colours);
        if (!row)
            return row;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult rowIs(SDL_Surface *surface, int screenRow, uint16_t value)
{
    for (int x = 0; x < 240; x++)
        if (pixelAt(surface, x, screenRow) != value)
            return ::testing::AssertionFailure() << "screen row " << screenRow << " column " << x
                                                 << ": " << std::hex << pixelAt(surface, x, screenRow);
    return ::testing::AssertionSuccess();
}

// The RGB565 palette the loader makes from the test palette.
inline std::vector<uint16_t> testPalette565()
{
    const std::vector<uint8_t> p = testPalette();
    std::vector<uint16_t> out(256);
    for (int i = 0; i < 256; i++)
        out[i] = uint16_t((p[3 * i] >> 1) << 11 | p[3 * i + 1] << 5 | p[3 * i + 2] >> 1);
    return out;
}

} // namespace tunnel_fixture
