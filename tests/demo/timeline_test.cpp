/*
 * Checks the demo timeline. sceneAt must map each millisecond to its scene, with every boundary
 * tested from both sides. renderFrame must clear `running` only once demoTime passes 99999, and a
 * line-run frame must leave the same visible bytes whatever the surface held before. The tests set
 * the globals `running` and `demoTime` before each renderFrame call, and they draw into surfaces
 * held by ScreenSurfaceScope objects.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/state.h"
#include "tests/support/test_surface.h"

namespace {

TEST(Timeline, SceneBoundaries)
{
    // Each pair is the last millisecond of one scene and the first of the next; for example, 4143
    // is still line run 0 and 4144 is line run 1. From 96620 up to 0xFFFFFFFF every time stays on
    // the end logo.
    const struct {
        uint32_t t;
        TimelineScene scene;
    } cases[] = {
        {0, SCENE_LINE_RUN_0},          {4143, SCENE_LINE_RUN_0},
        {4144, SCENE_LINE_RUN_1},       {12433, SCENE_LINE_RUN_1},
        {12434, SCENE_LENS},            {22731, SCENE_LENS},
        {22732, SCENE_DOUBLE_TUNNEL},   {41430, SCENE_DOUBLE_TUNNEL},
        {41431, SCENE_QUAD_TUNNEL},     {59933, SCENE_QUAD_TUNNEL},
        {59934, SCENE_GRID_WARP},       {76462, SCENE_GRID_WARP},
        {76463, SCENE_FIRE_WARP},       {96619, SCENE_FIRE_WARP},
        {96620, SCENE_END_LOGO},        {99999, SCENE_END_LOGO},
        {100000, SCENE_END_LOGO},       {0xFFFFFFFFu, SCENE_END_LOGO},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.scene, sceneAt(c.t)) << "t = " << c.t;
}

TEST(Timeline, TheDemoEndsAfterTheFramePast99999)
{
    SDL_Surface *surface = makeTestSurface();
    ScreenSurfaceScope scope(surface);
    IndexBufferScope buffer;

    running = 1;
    demoTime = 99999;
    renderFrame();
    EXPECT_EQ(1, running);

    demoTime = 100000;
    renderFrame();
    EXPECT_EQ(0, running);
    // Puts `running` back to 1 so later tests do not start with the demo stopped.
    running = 1;
    SDL_FreeSurface(surface);
}

TEST(Timeline, LineRunFramesStartFromAClearedSurface)
{
    // Whatever the surface held before, a line-run frame looks the same;
    // the bytes past each row's 480 are not the timeline's to touch.
    SDL_Surface *clean = makeTestSurface(512, 0x00);
    // Both surfaces have 512-byte rows; only the first 480 bytes of each row are compared, and the
    // 0xAB fill in the rest shows whether the frame wrote past them.
    SDL_Surface *stale = makeTestSurface(512, 0xAB);
    for (SDL_Surface *surface : {clean, stale}) {
        ScreenSurfaceScope scope(surface);
        demoTime = 4143;
        renderFrame();
    }
    const uint8_t *a = static_cast<const uint8_t *>(clean->pixels);
    const uint8_t *b = static_cast<const uint8_t *>(stale->pixels);
    for (int y = 0; y < 320; y++) {
        ASSERT_EQ(0, memcmp(a + y * 512, b + y * 512, 480)) << "row " << y;
        // Bytes 480 and 511 are the first and last bytes past the compared part, so they must
        // still hold the stale fill.
        EXPECT_EQ(0xAB, b[y * 512 + 480]);
        EXPECT_EQ(0xAB, b[y * 512 + 511]);
    }
    SDL_FreeSurface(clean);
    SDL_FreeSurface(stale);
}

} // namespace
