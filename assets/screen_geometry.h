// The screen every frame is drawn for and every full-screen picture fills:
// 240 pixels wide and 320 high, row by row. Header-only and free of SDL, so
// the asset loaders, the runtime, the scenes, the tools and the page all
// take the size from here.
#pragma once

constexpr int SCREEN_WIDTH = 240;
constexpr int SCREEN_HEIGHT = 320;
constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
