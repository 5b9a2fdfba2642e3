// The page's test mode (index.html?golden): the golden-frame schedule of
// the capture tool rendered in WebAssembly. The same schedule (demo time 0
// to 100000 by 20 ms, seed 1) as `pexavine-capture --format digest --every
// 10`, in the default mode or in gentle mode (`--gentle`), the same digest
// of each frame, and the time spent in renderFrame alone, so the page can
// compare both with the native figures.
#include <cinttypes>
#include <cstdio>
#include <string>

#include <emscripten.h>

#include "demo/frame_pixels.h"
#include "demo/schedule.h"
#include "runtime/state.h"

namespace {

constexpr FrameSchedule GOLDEN_SCHEDULE = {0, 100000, 20, 1};
constexpr uint64_t EVERY = 10;

std::string report;
uint8_t frameBytes[FRAME_RGB565_BYTES];

struct GoldenRun {
    bool digests;
    double renderingMs;
};

// Adds up the rendering time; with digests, adds a line to the report for
// frame 0, every 10th frame and the last.
bool takeGoldenFrame(const ScheduledFrame &frame, void *context)
{
    GoldenRun *run = static_cast<GoldenRun *>(context);
    run->renderingMs += frame.renderSeconds * 1000.0;
    if (run->digests && (frame.index % EVERY == 0 || frame.last)) {
        copyFrameRgb565(screenSurface, frameBytes);
        char line[64];
        snprintf(line, sizeof line, "%u %016" PRIx64 "\n", frame.time,
                 frameDigest(frameBytes, sizeof frameBytes));
        report += line;
    }
    return true;
}

// Renders the whole schedule, gentle or not; returns the milliseconds spent
// in renderFrame.
double renderGoldenSchedule(bool digests, bool gentle)
{
    FrameSchedule schedule = GOLDEN_SCHEDULE;
    schedule.gentle = gentle;
    GoldenRun run = {digests, 0};
    renderSchedule(schedule, takeGoldenFrame, &run);
    return run.renderingMs;
}

} // namespace

// "TIME HASH" lines for frame 0, every 10th frame and the last, then a line
// "# frames N rendering-ms M"; in gentle mode when `gentle` is not 0. A call
// without the argument (the page's) gets 0: the default mode.
extern "C" EMSCRIPTEN_KEEPALIVE const char *webGoldenDigests(int gentle)
{
    report.clear();
    const double renderingMs = renderGoldenSchedule(true, gentle != 0);
    char line[64];
    snprintf(line, sizeof line, "# frames %llu rendering-ms %.1f\n",
             static_cast<unsigned long long>(scheduledFrames(GOLDEN_SCHEDULE)), renderingMs);
    report += line;
    return report.c_str();
}

// The same schedule without digests, like `pexavine-capture --format none`,
// for timing: the milliseconds spent in renderFrame.
extern "C" EMSCRIPTEN_KEEPALIVE double webRenderTimeline()
{
    return renderGoldenSchedule(false, false);
}

// The WebAssembly memory the page holds, in bytes. It only ever grows, so
// after a run it is the run's peak: the tests compare a hostile archive's
// with a clean one's.
extern "C" EMSCRIPTEN_KEEPALIVE double webMemoryBytes()
{
    return static_cast<double>(__builtin_wasm_memory_size(0)) * 65536.0;
}
