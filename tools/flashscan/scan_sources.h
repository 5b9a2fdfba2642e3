// Where the scanned frames come from: the demo's timeline rendered here,
// or a directory of raw frames from pexavine-capture.
#pragma once

#include <string>

#include "tools/flashscan/flash_scan.h"

// Both take a scan started for 240 x 320 pixels and finish it.

// Renders the whole timeline (demo times 0 to 100000, 20 ms apart) in the
// working directory through the demo's frame schedule (demo/schedule.h),
// as the capture tool does, in gentle mode when asked, and scans every
// frame. False, with one line in
// `error`, when no surface can be made. The caller checks first that the
// working directory is a run directory.
bool scanTimeline(FlashScan *scan, unsigned seed, bool gentle, std::string *error);

// Scans the frames NNNNNN.rgb565 of `dir` in the order of their demo times
// (the number of the name). Other names are passed over. False, with one
// line in `error`, when the directory cannot be read, holds no frame, two
// frames share a time, or a frame is no regular file of 240 x 320 pixels.
bool scanFrameFiles(FlashScan *scan, const std::string &dir, std::string *error);
