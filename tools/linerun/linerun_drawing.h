// Reads a line-run drawing: an ASCII picture whose horizontal stretches of
// ink become the run records of a line-run picture. Used by the converter
// that writes the picture tables and by the test that checks them.
//
//   ; comment lines start with a semicolon
//   rows 46 273          lowest and highest picture row
//   columns 48 151       leftmost and rightmost inked column
//   records 313          how many runs the drawing must give
//   max-runs 2           the most runs any row may hold
//   ....####....         one line per row, the top row (the highest) first
//
// Rows count upward, so the last picture line is the lowest row. The
// drawing must fill the declared box exactly: its bottom and top lines and
// its leftmost and rightmost columns each carry ink.
#pragma once

#include <string>
#include <vector>

#include "scenes/line_run.h"

struct LineRunDrawing {
    int firstRow = 0, lastRow = -1;
    int firstColumn = 0, lastColumn = -1;
    long records = -1;
    int maxRuns = -1;
    std::vector<LineRun> runs;
};

// Parses `text` into *drawing. Returns false with a message in *error when
// the drawing is malformed or breaks one of its declared limits.
bool parseLineRunDrawing(const std::string &text, LineRunDrawing *drawing, std::string *error);

// Reads a whole file into *text; false when it cannot be read.
bool readLineRunDrawingFile(const std::string &path, std::string *text);
