#include "demo/timeline.h"

#include "runtime/clock.h"
#include "runtime/draw.h"
#include "runtime/state.h"
#include "scenes/double_tunnel.h"
#include "scenes/end_logo.h"
#include "scenes/fire_warp.h"
#include "scenes/grid_warp.h"
#include "scenes/lens.h"
#include "scenes/line_run.h"
#include "scenes/quad_tunnel.h"

namespace {

// The line-run scene draws additive lines, so its frames start from a
// cleared surface; it takes the pixels and a mode instead of the surface.
void renderLineRunGrapes(SDL_Surface *surface, uint32_t t)
{
    clearScreen();
    lineRunRender(static_cast<uint16_t *>(surface->pixels), t, LINE_RUN_GRAPES);
}

void renderLineRunMonogram(SDL_Surface *surface, uint32_t t)
{
    clearScreen();
    lineRunRender(static_cast<uint16_t *>(surface->pixels), t, LINE_RUN_MONOGRAM);
}

} // namespace

const TimelineRow timelineScenes[TIMELINE_SCENE_COUNT] = {
    // Both line-run rows draw with one renderer; its set-up runs once.
    {LINE_RUN_0_START, "line run 0", lineRunSetUp, renderLineRunGrapes, nullptr},
    {LINE_RUN_1_START, "line run 1", nullptr, renderLineRunMonogram, nullptr},
    {LENS_START, "lens", lensSetUp, lensRender, lensTearDown},
    {DOUBLE_TUNNEL_START, "double tunnel", doubleTunnelSetUp, doubleTunnelRender,
     doubleTunnelTearDown},
    {QUAD_TUNNEL_START, "quad tunnel", quadTunnelSetUp, quadTunnelRender, quadTunnelTearDown},
    {GRID_WARP_START, "grid warp", gridWarpSetUp, gridWarpRender, gridWarpTearDown},
    {FIRE_WARP_START, "fire warp", fireWarpSetUp, fireWarpRender, fireWarpTearDown},
    {END_LOGO_START, "end logo", endLogoSetUp, endLogoRender, endLogoTearDown},
};

TimelineScene sceneAt(uint32_t t)
{
    int scene = 0;
    while (scene + 1 < TIMELINE_SCENE_COUNT && t >= timelineScenes[scene + 1].firstTime)
        scene++;
    return static_cast<TimelineScene>(scene);
}

void renderFrame()
{
    const uint32_t t = demoTime;
    SDL_LockSurface(screenSurface);
    // The pixel pointer can change from frame to frame under double
    // buffering, so renderers read it from the surface after the lock.
    timelineScenes[sceneAt(t)].render(screenSurface, t);

    if (t > DEMO_LAST_TIME)
        running = 0;
    SDL_UnlockSurface(screenSurface);
}
