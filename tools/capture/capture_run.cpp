#include "tools/capture/capture_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "demo/schedule.h"
#include "runtime/state.h"
#include "tools/capture/frame_output.h"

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

// One progress line: rewritten in place on a terminal, a new line in a log.
void reportProgress(uint64_t done, uint64_t total, uint32_t time, double seconds)
{
    const bool terminal = isatty(2);
    fprintf(stderr, "%s%llu/%llu frames, demo time %u, %.1f frames per second%s",
            terminal ? "\r" : "", static_cast<unsigned long long>(done),
            static_cast<unsigned long long>(total), time, rate(done, seconds),
            terminal ? "  " : "\n");
}

// What the capture's frame callback needs between frames.
struct CaptureProgress {
    FrameOutput *output;
    std::string *error;
    uint32_t every;
    uint64_t total;
    Clock::time_point start;       // just before the first frame
    Clock::time_point lastReport;
    uint64_t done = 0;
    double renderSeconds = 0;
};

// Hands every Nth frame and the last to the output, and reports progress
// every two seconds; false when the output failed.
bool captureFrame(const ScheduledFrame &frame, void *context)
{
    CaptureProgress *progress = static_cast<CaptureProgress *>(context);
    if (frame.index == 0) {
        // The run's time counts from its first frame, after the start-up.
        progress->start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(frame.renderSeconds));
        progress->lastReport = progress->start;
    }
    progress->renderSeconds += frame.renderSeconds;
    if ((frame.index % progress->every == 0 || frame.last) &&
        !writeFrameOutput(progress->output, frame.time, screenSurface, progress->error))
        return false;
    progress->done++;
    if (Clock::now() - progress->lastReport >= std::chrono::seconds(2)) {
        progress->lastReport = Clock::now();
        reportProgress(progress->done, progress->total, frame.time, secondsSince(progress->start));
    }
    return true;
}

} // namespace

int runCapture(const CaptureOptions &options)
{
    std::unique_ptr<FrameOutput> output(new FrameOutput);
    std::string error;
    if (!openFrameOutput(output.get(), options, &error)) {
        fprintf(stderr, "pexavine-capture: %s\n", error.c_str());
        closeFrameOutput(output.get(), &error);
        return 1;
    }

    // The seed stands in for the clock seed of the demo, so every run is the same.
    const FrameSchedule schedule = {options.from, options.to, options.step, options.seed};
    screenSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800,
                                         0x07E0, 0x001F, 0);
    if (!screenSurface) {
        fprintf(stderr, "pexavine-capture: cannot make a surface: %s\n", SDL_GetError());
        closeFrameOutput(output.get(), &error);
        return 1;
    }
    CaptureProgress progress;
    progress.output = output.get();
    progress.error = &error;
    progress.every = options.every;
    progress.total = scheduledFrames(schedule);
    progress.start = Clock::now();
    progress.lastReport = progress.start;
    bool ok = renderSchedule(schedule, captureFrame, &progress);
    const Clock::time_point start = progress.start;
    const Clock::time_point lastReport = progress.lastReport;
    const uint64_t done = progress.done;
    const double renderSeconds = progress.renderSeconds;

    SDL_FreeSurface(screenSurface);
    screenSurface = nullptr;

    std::string closeError;
    if (!closeFrameOutput(output.get(), &closeError) && ok) {
        ok = false;
        error = closeError;
    }
    const double seconds = secondsSince(start);
    if (isatty(2) && lastReport != start)
        fputc('\n', stderr);
    if (!ok) {
        fprintf(stderr, "pexavine-capture: %s\n", error.c_str());
        return 1;
    }
    fprintf(stderr, "%llu frames in %.2f s: %.1f frames per second (rendering alone %.1f)\n",
            static_cast<unsigned long long>(done), seconds, rate(done, seconds),
            rate(done, renderSeconds));
    return 0;
}
