#include "tools/capture/capture_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "assets/asset_problems.h"
#include "demo/schedule.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"
#include "tools/capture/frame_output.h"
#include "tools/capture/progress.h"
#include "tools/common/printable_name.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames per second, or 0 when no time could be measured.
double rate(uint64_t frames, double seconds)
{
    return seconds > 0 ? frames / seconds : 0;
}

// Each asset the start-up could not load is named on its own line; the
// count decides, at the first frame, whether black may stand in for them.
unsigned assetProblems = 0;

void printAssetProblem(const char *name, const char *reason)
{
    assetProblems++;
    fprintf(stderr, "pexavine-capture: cannot load %s: %s\n", printableName(name).c_str(), reason);
}

// What the capture's frame callback needs between frames.
struct CaptureRun {
    FrameOutput *output;
    std::string *error;
    uint32_t every;
    bool allowMissingAssets;
    Progress progress;
    Clock::time_point start; // just before the first frame
    uint64_t done = 0;
    double renderSeconds = 0;
};

// What happens to each rendered frame: the output when it is one to keep
// (every Nth and the last), then the progress line; false when the output
// failed.
bool captureFrame(const ScheduledFrame &frame, void *context)
{
    CaptureRun *run = static_cast<CaptureRun *>(context);
    if (frame.index == 0 && assetProblems > 0 && !run->allowMissingAssets) {
        *run->error = std::to_string(assetProblems) + (assetProblems == 1 ? " asset" : " assets") +
                      " could not be loaded, so frames would be black where they are drawn; "
                      "--allow-missing-assets renders them anyway";
        return false;
    }
    if (frame.index == 0) {
        // The run's time counts from its first frame, after the start-up.
        run->start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(frame.renderSeconds));
        restartProgressClock(&run->progress, run->start);
    }
    run->renderSeconds += frame.renderSeconds;
    if ((frame.index % run->every == 0 || frame.last) &&
        !writeFrameOutput(run->output, frame.time, screenSurface, run->error))
        return false;
    run->done++;
    showProgress(&run->progress, run->done);
    return true;
}

} // namespace

int runCapture(const CaptureOptions &options)
{
    std::unique_ptr<FrameOutput> output(new FrameOutput);
    std::string error;
    if (!openFrameOutput(output.get(), options, &error)) {
        fprintf(stderr, "pexavine-capture: %s\n", error.c_str());
        closeFrameOutput(output.get(), false, &error);
        return 1;
    }

    // The seed stands in for the clock seed of the demo, so every run is the same.
    const FrameSchedule schedule = {options.from, options.to, options.step, options.seed,
                                    options.gentle};
    screenSurface = makeScreenSurface();
    if (!screenSurface) {
        fprintf(stderr, "pexavine-capture: cannot make a surface: %s\n", SDL_GetError());
        closeFrameOutput(output.get(), false, &error);
        return 1;
    }
    CaptureRun run;
    run.output = output.get();
    run.error = &error;
    run.every = options.every;
    run.allowMissingAssets = options.allowMissingAssets;
    assetProblems = 0;
    setAssetProblemReporter(printAssetProblem);
    run.start = Clock::now();
    startProgress(&run.progress, scheduledFrames(schedule), isatty(2) != 0);
    bool ok = renderSchedule(schedule, captureFrame, &run);
    setAssetProblemReporter(nullptr);
    endProgress(&run.progress, run.done);

    SDL_FreeSurface(screenSurface);
    screenSurface = nullptr;

    std::string closeError;
    if (!closeFrameOutput(output.get(), ok, &closeError) && ok) {
        ok = false;
        error = closeError;
    }
    const double seconds = secondsSince(run.start);
    if (!ok) {
        fprintf(stderr, "pexavine-capture: %s\n", error.c_str());
        return 1;
    }
    fprintf(stderr, "%llu frames in %.2f s: %.1f frames per second (rendering alone %.1f frames per second)\n",
            static_cast<unsigned long long>(run.done), seconds, rate(run.done, seconds),
            rate(run.done, run.renderSeconds));
    return 0;
}
