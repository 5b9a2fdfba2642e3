// The opening scenes: line-art pictures drawn as wobbling additive lines
// that assemble run by run.
//
//   lineRunSetUp();                // once, before the first frame
//   clearScreen();
//   lineRunRender(pixels, t, 0);   // 0..4143 ms: the grapes
//   lineRunRender(pixels, t, 1);   // 4144..12433 ms: the monogram
//
// The renderer keeps its own state (mode, the demo time the mode started,
// the held offset), which the set-up puts back to before the first frame.
// It draws only through drawAdditiveLine, so the screen surface must be set.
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

// Builds the sine table and puts the renderer before its first frame, so
// every start of the demo plays the opening from its beginning.
void lineRunSetUp();

// Draws one frame of the line-run picture (mode 0 or 1) onto a surface
// that the timeline has already cleared. Other modes draw nothing.
void lineRunRender(uint16_t *pixels, uint32_t t, int mode);
