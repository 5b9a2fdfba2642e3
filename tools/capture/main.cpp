// pexavine-capture: renders the demo's timeline without a display into
// pictures, raw frames, a video or digests.
#include <cstdio>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "demo/run_directory.h"

int main(int argc, char **argv)
{
    CaptureOptions options;
    std::string error;
    switch (parseCaptureOptions(argc, argv, &options, &error)) {
    case PARSE_HELP:
        fputs(captureUsage(), stdout);
        return 0;
    case PARSE_ERROR:
        fprintf(stderr, "pexavine-capture: %s\n", error.c_str());
        return 2;
    case PARSE_RUN:
        break;
    }
    reportMissingRunDirectory("pexavine-capture");
    return runCapture(options);
}
