// pexavine-capture: renders the demo's timeline without a display into
// pictures, raw frames, a video or digests.
#include <cstdio>
#include <string>

#include "demo/run_directory.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/capture/default_output.h"
#include "tools/capture/installed_run.h"
#include "tools/capture/interrupt_cleanup.h"
#include "tools/common/standard_streams.h"

int main(int argc, char **argv)
{
    useBinaryStandardStreams();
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
    // Installed and started outside a run directory, the tool renders the
    // installed demo. Black frames from a wrong directory would only waste
    // the time of the run: stop after the one line, unless the caller wants
    // them.
    const std::string installed = installedRunDirectory();
    if (installed.empty() && reportMissingRunDirectory("pexavine-capture") && !options.allowMissingAssets)
        return 1;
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
    if (!installed.empty() && !enterInstalledRunDirectory(installed, &options, &message)) {
        fprintf(stderr, "pexavine-capture: %s\n", message.c_str());
        return 1;
    }
    removeTemporariesOnSignals();
    return runCapture(options);
}
