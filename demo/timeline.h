// The scene timeline: one row per stretch of the demo, with the scene that
// draws it, and the frame that the main loop asks for.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "runtime/demo_times.h"

// The stretches of the timeline, in the order they play: the rows of
// timelineScenes.
enum TimelineScene {
    SCENE_LINE_RUN_0,
    SCENE_LINE_RUN_1,
    SCENE_LENS,
    SCENE_DOUBLE_TUNNEL,
    SCENE_QUAD_TUNNEL,
    SCENE_GRID_WARP,
    SCENE_FIRE_WARP,
    SCENE_END_LOGO,
    TIMELINE_SCENE_COUNT,
};

// One stretch: from its first demo time until the next row's, `render`
// draws every frame onto the locked screen surface. Set-up and tear-down
// are null for a scene that has none.
struct TimelineRow {
    uint32_t firstTime;
    const char *name;
    void (*setUp)();
    void (*render)(SDL_Surface *surface, uint32_t t);
    void (*tearDown)();
};

extern const TimelineRow timelineScenes[TIMELINE_SCENE_COUNT];

// The scene whose stretch holds demo time t.
TimelineScene sceneAt(uint32_t t);

// Draws the frame for the current demo time into the screen surface and
// clears `running` once the timeline is over.
void renderFrame();
