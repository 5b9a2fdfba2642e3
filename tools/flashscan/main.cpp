// pexavine-flashscan: counts the demo's flashes per scene at a handheld's
// and a desktop's viewing geometry, against the photosensitivity thresholds.
#include <cstdio>
#include <string>

#include "assets/screen_geometry.h"
#include "demo/run_directory.h"
#include "tools/flashscan/scan_options.h"
#include "tools/flashscan/scan_report.h"
#include "tools/flashscan/scan_sources.h"
#include "tools/common/standard_streams.h"

int main(int argc, char **argv)
{
    useBinaryStandardStreams();
    ScanOptions options;
    std::string error;
    switch (parseScanOptions(argc, argv, &options, &error)) {
    case SCAN_HELP:
        fputs(scanUsage().c_str(), stdout);
        return 0;
    case SCAN_ERROR:
        fprintf(stderr, "pexavine-flashscan: %s\n", error.c_str());
        return 2;
    case SCAN_RUN:
        break;
    }
    // Outside a run directory the timeline would be all black: the demo's
    // own check says where it looked and how to run it.
    if (options.frames.empty() && reportMissingRunDirectory("pexavine-flashscan"))
        return 3;
    FlashScan scan;
    startFlashScan(&scan, SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int side : options.sides)
        addBlockSide(&scan, side);
    const bool scanned = options.frames.empty()
                             ? scanTimeline(&scan, options.seed, options.gentle, &error)
                             : scanFrameFiles(&scan, options.frames, &error);
    if (!scanned) {
        fprintf(stderr, "pexavine-flashscan: %s\n", error.c_str());
        return 3;
    }
    return printScanReport(scan, options.markdown, stdout) ? 0 : 1;
}
