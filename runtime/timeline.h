// The scene timeline: which scene draws the frame at a given demo time.
#pragma once

#include <cstdint>

// Demo time after which the demo ends (the frame past it is still shown).
constexpr uint32_t DEMO_LAST_TIME = 99999;

// The stretches of the timeline, in the order they play.
enum TimelineScene {
    SCENE_LINE_RUN_0,   //     0 ..  4143
    SCENE_LINE_RUN_1,   //  4144 .. 12433
    SCENE_LENS,         // 12434 .. 22731
    SCENE_DOUBLE_TUNNEL, // 22732 .. 41430
    SCENE_QUAD_TUNNEL,  // 41431 .. 59933
    SCENE_GRID_WARP,    // 59934 .. 76462
    SCENE_FIRE_WARP,    // 76463 .. 96619
    SCENE_END_LOGO,     // 96620 and on
};

// The scene whose stretch holds demo time t.
TimelineScene sceneAt(uint32_t t);

// Draws the frame for the current demo time into the screen surface and
// clears `running` once the timeline is over.
void renderFrame();
