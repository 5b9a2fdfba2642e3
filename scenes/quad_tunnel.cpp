// Four tunnel windows, one mirrored, sliding in and fading out.
#include "scenes/quad_tunnel.h"
#include "scenes/quad_tunnel_internal.h"

#include <cmath>

#include "assets/indexed_image.h"
#include "runtime/first_frame.h"
#include "runtime/gentle.h"
#include "runtime/pi.h"
#include "runtime/state.h"

namespace {

// Gentle mode (runtime/gentle.h): the lightness keeps half its range
// around a dark grey; darkened, the texture's oranges would count as
// saturated red, so their saturation keeps 192/256.
constexpr SoftTone GENTLE_TONE = {64, 128, 192};
SoftPalette gentleColours;

// Demo times at which the flash palette takes over and starts to fade.
constexpr int32_t FLASH_FROM = 57864;
constexpr int32_t FADE_FROM = 58885;

// How long the picture takes to slide up into place.
constexpr int32_t SLIDE_IN_MS = 999;

const uint8_t *table;
DrawablePicture texture;
uint16_t *flashPalette;
int32_t firstFrameTime;
TextureSlide slide;

} // namespace

void quadTunnelWindows(int32_t t, TunnelWindow windows[4])
{
    const int32_t q = t >> 4;
    windows[0].column = windowOffset(q, 160.0, 60.0, 120.0);
    windows[0].row = windowOffset(q, 150.0, 80.0, 160.0);
    windows[1].column = windowOffset(q + 512, 140.0, 120.0, 120.0);
    windows[1].row = windowOffset(q + 1235, 180.0, 160.0, 160.0);
    windows[2].column = windowOffset(q, 180.0, 60.0, 120.0);
    windows[2].row = windowOffset(q, 110.0, 80.0, 160.0);
    windows[3].column = windowOffset(q + 512, 120.0, 120.0, 120.0);
    windows[3].row = windowOffset(q + 1235, 210.0, 160.0, 160.0);
}

int32_t quadTunnelSlideIn(int32_t sinceFirstFrame)
{
    if (sinceFirstFrame > SLIDE_IN_MS)
        return 0;
    const double angle = static_cast<double>(2 * sinceFirstFrame) * PI / 4000.0;
    const double rows = (1.0 - std::sin(angle)) * 320.0;
    // Before the first frame (never in the demo) the picture is simply not there yet.
    if (rows >= SCREEN_HEIGHT)
        return SCREEN_HEIGHT;
    return rows < 0.0 ? 0 : static_cast<int32_t>(rows);
}

void quadTunnelSetUp()
{
    table = borrowTunnelTable();
    texture = loadDrawablePicture("data/tub2.raw", archive, TUNNEL_TEXELS);
    flashPalette = new uint16_t[TUNNEL_PALETTE_SIZE];
    deriveFlashPalette(texture.palette, flashPalette);
    firstFrameTime = NOT_STARTED;
    slide = TextureSlide{NOT_STARTED, 0};
}

void quadTunnelRender(SDL_Surface *surface, uint32_t demoTime)
{
    const int32_t t = static_cast<int32_t>(demoTime);

    startOnce(&firstFrameTime, t);

    const uint32_t offset = advanceTextureSlide(&slide, t);
    TunnelWindow windows[4];
    quadTunnelWindows(t, windows);

    // The picture's top rows are shown from row `top` down as they are
    // drawn; the rows above the sliding picture are left as they are.
    const int32_t top = quadTunnelSlideIn(t - firstFrameTime);
    const uint16_t *palette = shownPalette(t < FLASH_FROM ? texture.palette : flashPalette,
                                           &gentleColours, GENTLE_TONE);
    drawTunnelQuad(indexBuffer, table, texture.pixels, windows, offset,
                   tunnelScreen(surface, palette, top, SCREEN_HEIGHT - top));

    // One fade step per rendered frame, seen from the next frame on.
    if (t >= FADE_FROM)
        fadePalette(flashPalette);
}

void quadTunnelTearDown()
{
    releaseDrawablePicture(&texture);
    delete[] flashPalette;
    flashPalette = nullptr;
}
