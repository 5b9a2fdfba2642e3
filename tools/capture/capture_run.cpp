#include "tools/capture/capture_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/state.h"
#include "tools/capture/frame_output.h"
#include "tools/capture/progress.h"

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

// What happens to each rendered frame: the output when it is one to keep,
// then the progress line.
bool handleFrame(FrameOutput *output, Progress *progress, const CaptureOptions &options, uint64_t index,
                 bool last, std::string *error)
{
    if ((index % options.every == 0 || last) &&
        !writeFrameOutput(output, demoTime, screenSurface, error))
        return false;
    showProgress(progress, index + 1);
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

    screenSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800,
                                         0x07E0, 0x001F, 0);
    if (!screenSurface) {
        fprintf(stderr, "pexavine-capture: cannot make a surface: %s\n", SDL_GetError());
        closeFrameOutput(output.get(), false, &error);
        return 1;
    }
    startUpDemo();
    // Stands in for the clock seed of the demo, so every run is the same.
    seedRandom(options.seed);
    running = 1;

    const uint64_t total = (static_cast<uint64_t>(options.to) - options.from) / options.step + 1;
    Progress progress;
    startProgress(&progress, total, isatty(2) != 0);
    const Clock::time_point start = Clock::now();
    Clock::duration rendering{};
    uint64_t done = 0;
    bool ok = true;
    for (uint64_t t = options.from; t <= options.to; t += options.step) {
        demoTime = static_cast<uint32_t>(t);
        const Clock::time_point before = Clock::now();
        renderFrame();
        rendering += Clock::now() - before;
        if (!handleFrame(output.get(), &progress, options, done, t + options.step > options.to, &error)) {
            ok = false;
            break;
        }
        done++;
    }
    const double renderSeconds = std::chrono::duration<double>(rendering).count();
    endProgress(&progress);

    tearDownDemo();
    SDL_FreeSurface(screenSurface);
    screenSurface = nullptr;

    std::string closeError;
    if (!closeFrameOutput(output.get(), ok, &closeError) && ok) {
        ok = false;
        error = closeError;
    }
    const double seconds = secondsSince(start);
    if (!ok) {
        fprintf(stderr, "pexavine-capture: %s\n", error.c_str());
        return 1;
    }
    fprintf(stderr, "%llu frames in %.2f s: %.1f frames per second (rendering alone %.1f)\n",
            static_cast<unsigned long long>(done), seconds, rate(done, seconds),
            rate(done, renderSeconds));
    return 0;
}
