// The opening scenes: line-art pictures drawn as wobbling additive lines
// that assemble run by run.
//
//   clearScreen();
//   lineRunRender(pixels, t, 0);   // 0..4143 ms: the grapes
//   lineRunRender(pixels, t, 1);   // 4144..12433 ms: the monogram
//
// The renderer keeps its own state (mode, the demo time the mode started,
// the held offset) and builds its sine table on its first call. It draws
// only through drawAdditiveLine, so the screen surface must be set.
#pragma once

#include <cstdint>

// One horizontal run of a line-run picture, 8 bytes as stored: the picture
// row (counted upward from the bottom), the run's end columns, a spare word.
struct LineRun {
    int16_t row;
    int16_t left;
    int16_t right;
    int16_t reserved;
};
static_assert(sizeof(LineRun) == 8, "a run record is four 16-bit words");

// Draws one frame of the line-run picture (mode 0 or 1) onto a surface
// that the timeline has already cleared. Other modes draw nothing.
void lineRunRender(uint16_t *pixels, uint32_t t, int mode);
