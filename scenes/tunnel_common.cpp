#include "scenes/tunnel_common.h"

#include <cmath>
#include <cstring>

#include "assets/tunnel_table.h"
#include "runtime/draw.h"
#include "runtime/first_frame.h"
#include "runtime/pi.h"
#include "runtime/palette.h"
#include "runtime/state.h"

namespace {

constexpr int TABLE_STRIDE = TUNNEL_TABLE_COLUMNS * 2; // bytes per table row

// Stands in for a missing table. Never written, zero for good.
uint8_t emptyTable[TUNNEL_TABLE_BYTES];

constexpr bool HOST_IS_LITTLE_ENDIAN = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// A table entry, low byte first whatever the host's byte order. Read as one
// 16-bit word, which every compiler vectorises (WebAssembly's does not merge
// two byte reads into one), and swapped only on a big-endian host.
inline uint32_t entryAt(const uint8_t *p)
{
    uint16_t entry;
    memcpy(&entry, p, sizeof entry);
    return HOST_IS_LITTLE_ENDIAN ? entry : static_cast<uint16_t>(entry >> 8 | entry << 8);
}

// Window 2 of the quadruple tunnel: texture row forward, column backward,
// high byte * 256 minus low byte. Taken from the whole entry, so the
// compiler keeps it in 16-bit lanes.
inline uint32_t mirroredEntryAt(const uint8_t *p)
{
    const uint32_t entry = entryAt(p);
    return (entry & 0xFF00) - (entry & 0x00FF);
}

// Address of the table entry under screen pixel (0, y) of a window.
inline const uint8_t *windowRow(const uint8_t *table, TunnelWindow window, int y)
{
    return table + (window.row + y) * TABLE_STRIDE + window.column * 2;
}

// The texel reads of one row, eight a round: the row length is a multiple
// of 8, and unrolled the loop costs little beyond the reads themselves.
inline void readTexels(uint8_t *indices, const uint16_t *sums, const uint8_t *texels)
{
    for (int x = 0; x < SCREEN_WIDTH; x += 8) {
        indices[0] = texels[sums[0]];
        indices[1] = texels[sums[1]];
        indices[2] = texels[sums[2]];
        indices[3] = texels[sums[3]];
        indices[4] = texels[sums[4]];
        indices[5] = texels[sums[5]];
        indices[6] = texels[sums[6]];
        indices[7] = texels[sums[7]];
        indices += 8;
        sums += 8;
    }
}

// The second pass of a kernel's row: texel reads, shown on the screen while
// rows to show remain.
inline void finishRow(uint8_t *indices, const uint16_t *sums, const uint8_t *texels,
                      int y, const TunnelScreen &screen)
{
    if (y < screen.rows)
        showTexelRow(indices, screen.pixels + y * screen.stride, sums, texels, screen.colours);
    else
        readTexels(indices, sums, texels);
}

inline int channelMin(int value, int limit)
{
    return value < limit ? value : limit;
}

} // namespace

const uint8_t *borrowTunnelTable()
{
    return tunnelTable ? tunnelTable : emptyTable;
}

uint32_t advanceTextureSlide(TextureSlide *slide, int32_t t)
{
    if (!startOnce(&slide->stepTime, t)) {
        // Only the low 16 bits are ever used, so keep no more.
        while (slide->stepTime < t) {
            slide->offset = (slide->offset + 255) & 0xFFFF;
            slide->stepTime += 10;
        }
    }
    return static_cast<uint32_t>(slide->offset) & 0xFFFF;
}

int32_t windowOffset(int32_t argument, double divisor, double amplitude, double centre)
{
    const double angle = static_cast<double>(argument) * PI / divisor;
    const int32_t offset = static_cast<int32_t>(std::floor(std::cos(angle) * amplitude + centre));
    const int32_t limit = static_cast<int32_t>(2.0 * centre);
    return offset < 0 ? 0 : (offset > limit ? limit : offset);
}

TunnelScreen tunnelScreen(SDL_Surface *surface, const uint16_t *colours, int32_t screenRow,
                          int32_t rows)
{
    TunnelScreen screen;
    if (rows <= 0)
        return screen;
    screen.pixels = static_cast<uint16_t *>(surface->pixels) + screenRow * surface->pitch / 2;
    screen.stride = surface->pitch / 2;
    screen.rows = rows < SCREEN_HEIGHT ? rows : SCREEN_HEIGHT;
    screen.colours = colours;
    return screen;
}

// Each row goes in two passes: first the sums of the whole row, sixteen
// bits wide, which the compiler can form several at a time; then the texel
// reads, which cannot be.
void drawTunnelPair(uint8_t *indices, const uint8_t *table, const uint8_t *texels,
                    const TunnelWindow windows[2], uint32_t offset, const TunnelScreen &screen)
{
    uint16_t sums[SCREEN_WIDTH];
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        const uint8_t *a = windowRow(table, windows[0], y);
        const uint8_t *b = windowRow(table, windows[1], y);
        for (int x = 0; x < SCREEN_WIDTH; x++)
            sums[x] = static_cast<uint16_t>(entryAt(a + 2 * x) + entryAt(b + 2 * x) + offset);
        finishRow(indices, sums, texels, y, screen);
        indices += SCREEN_WIDTH;
    }
}

void drawTunnelQuad(uint8_t *indices, const uint8_t *table, const uint8_t *texels,
                    const TunnelWindow windows[4], uint32_t offset, const TunnelScreen &screen)
{
    uint16_t sums[SCREEN_WIDTH];
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        const uint8_t *a = windowRow(table, windows[0], y);
        const uint8_t *b = windowRow(table, windows[1], y);
        const uint8_t *c = windowRow(table, windows[2], y);
        const uint8_t *d = windowRow(table, windows[3], y);
        for (int x = 0; x < SCREEN_WIDTH; x++)
            sums[x] = static_cast<uint16_t>(entryAt(a + 2 * x) + mirroredEntryAt(b + 2 * x) +
                                            entryAt(c + 2 * x) + entryAt(d + 2 * x) + offset);
        finishRow(indices, sums, texels, y, screen);
        indices += SCREEN_WIDTH;
    }
}

void deriveBrightPalette(const uint16_t *source, uint16_t *out)
{
    for (int i = 0; i < TUNNEL_PALETTE_SIZE; i++) {
        const int r = source[i] >> 11, g = (source[i] >> 5) & 63, b = source[i] & 31;
        const int red = channelMin(2 * r, 31);
        const int green = channelMin(2 * g, 63);
        const int blue = channelMin(2 * b, 31);
        const int mean = (2 * blue + green) / 2;
        out[i] = static_cast<uint16_t>(red << 11 | mean << 5 | mean >> 1);
    }
}

void deriveSwappedPalette(const uint16_t *source, uint16_t *out)
{
    for (int i = 0; i < TUNNEL_PALETTE_SIZE; i++) {
        const int r = source[i] >> 11, g = (source[i] >> 5) & 63, b = source[i] & 31;
        out[i] = static_cast<uint16_t>(r << 11 | (2 * b) << 5 | g >> 1);
    }
}

void deriveFlashPalette(const uint16_t *source, uint16_t *out)
{
    memcpy(out, source, TUNNEL_PALETTE_SIZE * sizeof *out);
    stepPalette(out, 15, 31, 15);
}

void fadePalette(uint16_t *palette)
{
    stepPalette(palette, -4, -9, -9);
}
