/*
 * Picks the scene for the current demo time, has it draw into the locked screen surface, and ends
 * the demo once time passes its last value.
 */
#include "runtime/timeline.h"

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

TimelineScene sceneAt(uint32_t t)
{
    // Upper bound of each stretch, inclusive, in timeline order.
    static const uint32_t bounds[] = {4143, 12433, 22731, 41430, 59933, 76462, 96619};
    // Linear scan: t = 12433 stops at index 1 (not greater than its bound), t = 12434 moves on to
    // the lens. The cap at the end logo keeps the index within the seven bounds.
    int scene = 0;
    while (scene < SCENE_END_LOGO && t > bounds[scene])
        scene++;
    return static_cast<TimelineScene>(scene);
}

void renderFrame()
{
    const uint32_t t = demoTime;
    SDL_LockSurface(screenSurface);
    // The pixel pointer can change from frame to frame under double buffering.
    uint16_t *pixels = static_cast<uint16_t *>(screenSurface->pixels);

    switch (sceneAt(t)) {
    case SCENE_LINE_RUN_0:
        // The line-run scenes draw through the pixel pointer onto a screen cleared first; the
        // other scenes take the surface itself.
        clearScreen();
        lineRunRender(pixels, t, 0);
        break;
    case SCENE_LINE_RUN_1:
        clearScreen();
        lineRunRender(pixels, t, 1);
        break;
    case SCENE_LENS:
        lensRender(screenSurface, t);
        break;
    case SCENE_DOUBLE_TUNNEL:
        doubleTunnelRender(screenSurface, t);
        break;
    case SCENE_QUAD_TUNNEL:
        quadTunnelRender(screenSurface, t);
        break;
    case SCENE_GRID_WARP:
        gridWarpRender(screenSurface, t);
        break;
    case SCENE_FIRE_WARP:
        fireWarpRender(screenSurface, t);
        break;
    case SCENE_END_LOGO:
        endLogoRender(screenSurface, t);
        break;
    }

    // Cleared after drawing, so the frame past the last time is still drawn and shown.
    if (t > DEMO_LAST_TIME)
        running = 0;
    SDL_UnlockSurface(screenSurface);
}
