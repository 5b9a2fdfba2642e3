// Renders a stretch of the demo's timeline without a display.
#pragma once

#include "tools/capture/capture_options.h"

// Starts the demo up in the working directory (archive, tables, every
// scene's set-up), renders the frames the options ask for through the
// timeline into an in-memory 240 x 320 RGB565 surface, hands each to the
// output, then tears everything down. Progress and errors go to standard
// error. Returns the process exit status: 0, or 1 when the output failed.
int runCapture(const CaptureOptions &options);
