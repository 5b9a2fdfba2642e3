#include "web/presentation.h"

#include <emscripten.h>

#include "demo/frame_pixels.h"
#include "runtime/state.h"

namespace {

uint32_t canvasPixels[SCREEN_PIXELS];

} // namespace

// The page's frame hook (page.js) draws the RGBA bytes on its canvas.
EM_JS(void, showCanvasFrame, (const uint32_t *rgba, int width, int height, uint32_t time), {
    Module['pexavineShowFrame'](HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                                time);
});

void convertRgb565ToRgba(const SDL_Surface *surface, uint32_t *rgba)
{
    const uint8_t *row = static_cast<const uint8_t *>(surface->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        const uint16_t *pixel = reinterpret_cast<const uint16_t *>(row);
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const uint32_t p = pixel[x];
            // Little-endian words: red in the lowest byte, alpha in the highest.
            *rgba++ = 0xFF000000u | widenBlue565(p) << 16 | widenGreen565(p) << 8 | widenRed565(p);
        }
        row += surface->pitch;
    }
}

void presentFrame(const SDL_Surface *surface, uint32_t demoTime)
{
    convertRgb565ToRgba(surface, canvasPixels);
    showCanvasFrame(canvasPixels, SCREEN_WIDTH, SCREEN_HEIGHT, demoTime);
}
