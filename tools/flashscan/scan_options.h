// The command line of pexavine-flashscan.
#pragma once

#include <string>
#include <vector>

struct ScanOptions {
    std::string frames;  // empty: render the demo's timeline
    unsigned seed = 1;
    bool markdown = false;
    bool gentle = false;  // render the timeline in gentle mode
    std::vector<int> sides;  // extra block sides, in pixels
};

enum ScanParse {
    SCAN_RUN,
    SCAN_HELP,
    SCAN_ERROR,  // `error` holds a one-line message
};

// Reads argv[1..argc-1]; a value follows its option or comes after '='.
ScanParse parseScanOptions(int argc, const char *const *argv, ScanOptions *options,
                           std::string *error);

// The text --help prints.
std::string scanUsage();
