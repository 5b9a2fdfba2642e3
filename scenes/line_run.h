// The opening scenes: line-art pictures drawn as wobbling additive lines
// that assemble run by run.
//
//   lineRunSetUp();                              // once, before the first frame
//   clearScreen();
//   lineRunRender(pixels, t, LINE_RUN_GRAPES);   // the first scene
//   lineRunRender(pixels, t, LINE_RUN_MONOGRAM); // the second
//
// The timeline (demo/timeline.cpp) holds when each is drawn. The renderer
// keeps its own state (the picture, the demo time it started, the held
// offset), which the set-up puts back to before the first frame.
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

// The renderer's mode: which picture it draws, and how the picture moves.
// The mode numbers are the values; any other value draws nothing.
enum LineRunMode : int {
    LINE_RUN_GRAPES = 0,   // slides in, holds, then falls away
    LINE_RUN_MONOGRAM = 1, // scrolls up at one speed, falling apart behind the front
};

// Builds the sine table and puts the renderer before its first frame, so
// every start of the demo plays the opening from its beginning.
void lineRunSetUp();

// Draws one frame of the mode's line-run picture onto a surface that the
// timeline has already cleared.
void lineRunRender(uint16_t *pixels, uint32_t t, LineRunMode mode);
