// The closing logo, shown still until the demo ends.
#include "scenes/end_logo.h"

#include <cstring>

#include "assets/indexed_image.h"
#include "runtime/draw.h"
#include "runtime/state.h"

namespace {

IndexedImage *logo = nullptr;

} // namespace

void endLogoSetUp()
{
    logo = loadIndexedImage("data/endlogo.raw", archive);
    // A logo too small for the screen is as good as none: the renderer then
    // draws black instead of reading past the picture.
    if (logo && !hasIndexedPixels(logo, INDEX_BUFFER_SIZE)) {
        deleteIndexedImage(logo);
        logo = nullptr;
    }
}

void endLogoRender(SDL_Surface *surface, uint32_t)
{
    if (!logo) {
        uint8_t *row = static_cast<uint8_t *>(surface->pixels);
        for (int y = 0; y < SCREEN_HEIGHT; y++, row += surface->pitch)
            memset(row, 0, SCREEN_WIDTH * 2);
        return;
    }
    blitIndexed(surface, logo->pixels, logo->palette565, 0, SCREEN_HEIGHT);
}

void endLogoTearDown()
{
    deleteIndexedImage(logo);
    logo = nullptr;
}
