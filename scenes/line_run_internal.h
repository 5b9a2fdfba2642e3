// The line-run scene's pieces, for its tests and benchmarks.
#pragma once

#include <cstdint>

#include "scenes/line_run.h"

constexpr int LINE_RUN_SINE_ENTRIES = 1280;
constexpr int LINE_RUN_MAX_DISTORTION = 120;

// The 4096-scaled sine table, built on the first call: entries 0..1023 are
// the sine view, entries 256..1279 the cosine view (a turn is 1024 steps).
const int32_t *lineRunSineTable();

// The picture of a mode and its record count; null and 0 for other modes.
const LineRun *lineRunPicture(LineRunMode mode, int32_t *count);

// Vertical offset of the whole picture at demo time t, local time lt.
// Mode 0 stores the offset of its slide in *heldOffset and falls from it later.
int32_t lineRunOffset(LineRunMode mode, uint32_t t, int32_t lt, int32_t *heldOffset);

// Distortion of record `index` at local time lt: 0 while settled, above
// LINE_RUN_MAX_DISTORTION when the record is not drawn.
int32_t lineRunDistortion(int32_t index, int32_t lt, LineRunMode mode);

// Screen end points and colour of one record's line.
struct LineRunSegment {
    int32_t x0, y0, x1, y1;
    uint32_t colour;
};

// Works out the line of record `index` of a `count`-record picture with the
// given distortion, vertical offset y and local time lt. Returns false (and
// leaves *segment alone) when the distortion is too large to draw.
bool lineRunSegment(const LineRun &run, int32_t index, int32_t count, int32_t distortion,
                    int32_t y, int32_t lt, LineRunSegment *segment);

// Puts the renderer back to its state before the first frame (the sine
// table stays), so a test can replay a scene from its start.
void lineRunResetState();
