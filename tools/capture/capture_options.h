// The command line of pexavine-capture.
#pragma once

#include <cstdint>
#include <string>

enum CaptureFormat {
    FORMAT_PNG,     // PATH/NNNNNN.png, RGB888
    FORMAT_RGB565,  // PATH/NNNNNN.rgb565, the surface's pixels as they are
    FORMAT_MP4,     // one H.264 video through ffmpeg
    FORMAT_DIGEST,  // "TIME HASH" lines, one per frame
    FORMAT_NONE,    // render only
};

struct CaptureOptions {
    uint32_t from = 0;
    uint32_t to = 100000;
    uint32_t step = 20;
    uint32_t every = 1;  // output every Nth rendered frame and the last
    unsigned seed = 1;
    CaptureFormat format = FORMAT_NONE;
    std::string out;  // empty: the format's default
    bool outGiven = false;           // --out was on the command line
    bool allowMissingAssets = false; // render even outside a run directory
    bool gentle = false;             // the timeline in gentle mode
};

// The longest time one video frame may stand for (--step times --every):
// ffmpeg takes the frame rate 1000 / that as a fraction of whole numbers up
// to about a million, so longer frames would reach it as a rate of 0.
constexpr uint64_t MAX_VIDEO_FRAME_MS = 1000000;

enum ParseResult {
    PARSE_RUN,    // options are good: capture
    PARSE_HELP,   // --help was asked for
    PARSE_ERROR,  // `error` holds a one-line message
};

// Reads argv[1..argc-1] into `options`. Every option takes its value either
// as the next argument or after '=' ("--step 40", "--step=40").
ParseResult parseCaptureOptions(int argc, const char *const *argv, CaptureOptions *options,
                                std::string *error);

// The output path used when --out is not given.
const char *defaultOutput(CaptureFormat format);

// The text --help prints.
const char *captureUsage();
