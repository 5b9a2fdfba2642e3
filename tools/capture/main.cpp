// pexavine-capture: renders the demo's timeline without a display into
// pictures, raw frames, a video or digests.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "demo/run_directory.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/capture/default_output.h"
#include "tools/capture/interrupt_cleanup.h"

namespace {

// The same test the demo's own run-directory check makes.
bool inRunDirectory()
{
    struct stat info;
    return stat("pexavine.dat", &info) == 0 || (stat("data", &info) == 0 && S_ISDIR(info.st_mode));
}

} // namespace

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
    // Black frames from a wrong directory would only waste the time of the
    // run: stop after the one line, unless the caller wants them.
    if (!inRunDirectory()) {
        reportMissingRunDirectory("pexavine-capture");
        if (!options.allowMissingAssets)
            return 1;
    }
    std::string message;
    switch (chooseDefaultOutput(&options, &message)) {
    case OUTPUT_AS_GIVEN:
        break;
    case OUTPUT_MOVED:
        fprintf(stderr, "pexavine-capture: %s\n", message.c_str());
        break;
    case OUTPUT_NOWHERE:
        fprintf(stderr, "pexavine-capture: %s\n", message.c_str());
        return 1;
    }
    removeTemporariesOnSignals();
    return runCapture(options);
}
