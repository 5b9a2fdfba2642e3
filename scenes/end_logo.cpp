// The closing logo, shown still until the demo ends.
#include "scenes/end_logo.h"

#include "assets/indexed_image.h"
#include "runtime/draw.h"
#include "runtime/state.h"

namespace {

// The logo, or the black stand-in when it cannot be drawn.
DrawablePicture logo = blackStandIn();

} // namespace

void endLogoSetUp()
{
    logo = loadDrawablePicture("data/endlogo.raw", archive, INDEX_BUFFER_SIZE);
}

void endLogoRender(SDL_Surface *surface, uint32_t)
{
    blitIndexed(surface, logo.pixels, logo.palette, 0, SCREEN_HEIGHT);
}

void endLogoTearDown()
{
    releaseDrawablePicture(&logo);
}
