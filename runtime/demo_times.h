// When each scene starts and where the beats fall: the one list of the
// demo's times, read by the timeline, the scenes, the soundtrack's score
// and the tests. Header-only and free of SDL, so every folder may use it.
#pragma once

#include <cstdint>

// The first demo time of each scene, in the order they play; a scene lasts
// until the next one starts.
constexpr uint32_t LINE_RUN_0_START = 0;
constexpr uint32_t LINE_RUN_1_START = 4144;
constexpr uint32_t LENS_START = 12434;
constexpr uint32_t DOUBLE_TUNNEL_START = 22732;
constexpr uint32_t QUAD_TUNNEL_START = 41431;
constexpr uint32_t GRID_WARP_START = 59934;
constexpr uint32_t FIRE_WARP_START = 76463;
constexpr uint32_t END_LOGO_START = 96620;

// Demo time after which the demo ends (the frame past it is still shown).
constexpr uint32_t DEMO_LAST_TIME = 99999;

// The phases within the scenes, in ms from the scene's start. A LAST time
// still belongs to the phase before it; a FROM time is the first of the
// phase it names.
// The lens: its picture's rows are refreshed up to the last refresh and
// torn after it; the lens stays in its lane up to the last still time and
// slides right after it.
constexpr uint32_t LENS_LAST_REFRESH = 8253;
constexpr uint32_t LENS_LAST_STILL = 9665;
// The double tunnel: bright, then with swapped colours, bright again, its
// own palette again, and from the closing on it shuts.
constexpr uint32_t DOUBLE_TUNNEL_BRIGHT_FROM = 7732;
constexpr uint32_t DOUBLE_TUNNEL_SWAPPED_FROM = 8266;
constexpr uint32_t DOUBLE_TUNNEL_BRIGHT_AGAIN_FROM = 16556;
constexpr uint32_t DOUBLE_TUNNEL_PICTURE_AGAIN_FROM = 17554;
constexpr uint32_t DOUBLE_TUNNEL_CLOSING_FROM = 18065;
// The grid warp: a steady zoom up to its last steady time, the zoom
// running on after it, and the palette brightening from its brighten time.
constexpr uint32_t GRID_WARP_LAST_STEADY_ZOOM = 14461;
constexpr uint32_t GRID_WARP_BRIGHTEN_FROM = 15995;

// The soundtrack fades out over the end logo and is silent from this demo
// time to its end.
constexpr uint32_t SOUNDTRACK_SILENT_TIME = 99700;

// The beat grid: beat n starts at BEAT_ORIGIN + n * BEAT_LENGTH ms. One
// beat is one bounce of the lens; the fire's flashes fall on beats.
constexpr uint32_t BEAT_LENGTH = 515;
constexpr uint32_t BEAT_ORIGIN = 284;

constexpr uint32_t beatTime(uint32_t beat)
{
    return BEAT_ORIGIN + beat * BEAT_LENGTH;
}

// The fire scene's ending: from the first of these beats its palette
// darkens between beats and flashes back on each; after the last beat time
// it flashes pale once and fades out.
constexpr uint32_t FIRE_DARK_TIME = beatTime(180);
constexpr uint32_t FIRE_FIRST_FLASH_TIME = beatTime(181);
constexpr uint32_t FIRE_LAST_BEAT_TIME = 95038;
