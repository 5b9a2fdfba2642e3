// The page's test mode (index.html?golden): the golden-frame schedule of
// the capture tool rendered in WebAssembly. Same start-up, fixed 20 ms step
// and seed 1 as `pexavine-capture --format digest --every 10`, the same
// digest of each frame, and the time spent in renderFrame alone, so the
// page can compare both with the native figures.
#include <cinttypes>
#include <cstdio>
#include <string>

#include <emscripten.h>

#include "tools/capture/frame_pixels.h"
#include "web/demo_parts.h"

namespace {

constexpr uint32_t LAST_TIME = 100000;
constexpr uint32_t STEP = 20;
constexpr uint32_t EVERY = 10;
constexpr unsigned SEED = 1;

std::string report;
uint8_t frameBytes[FRAME_RGB565_BYTES];

// Renders the whole schedule; with `digests`, adds a line to the report for
// frame 0, every 10th frame and the last. Returns the milliseconds spent
// in renderFrame.
double renderSchedule(bool digests)
{
    lineRunResetState();
    startUpDemo();
    seedRandom(SEED);
    running = 1;

    double renderingMs = 0;
    uint32_t frames = 0;
    char line[64];
    for (uint32_t t = 0; t <= LAST_TIME; t += STEP) {
        demoTime = t;
        const double before = emscripten_get_now();
        renderFrame();
        renderingMs += emscripten_get_now() - before;
        if (digests && (frames % EVERY == 0 || t + STEP > LAST_TIME)) {
            copyFrameRgb565(screenSurface, frameBytes);
            snprintf(line, sizeof line, "%u %016" PRIx64 "\n", t,
                     frameDigest(frameBytes, sizeof frameBytes));
            report += line;
        }
        frames++;
    }
    tearDownDemo();
    return renderingMs;
}

} // namespace

// "TIME HASH" lines for frame 0, every 10th frame and the last, then a line
// "# frames N rendering-ms M".
extern "C" EMSCRIPTEN_KEEPALIVE const char *webGoldenDigests()
{
    report.clear();
    const double renderingMs = renderSchedule(true);
    char line[64];
    snprintf(line, sizeof line, "# frames %u rendering-ms %.1f\n", LAST_TIME / STEP + 1,
             renderingMs);
    report += line;
    return report.c_str();
}

// The same schedule without digests, like `pexavine-capture --format none`,
// for timing: the milliseconds spent in renderFrame.
extern "C" EMSCRIPTEN_KEEPALIVE double webRenderTimeline()
{
    return renderSchedule(false);
}

// The WebAssembly memory the page holds, in bytes. It only ever grows, so
// after a run it is the run's peak: the tests compare a hostile archive's
// with a clean one's.
extern "C" EMSCRIPTEN_KEEPALIVE double webMemoryBytes()
{
    return static_cast<double>(__builtin_wasm_memory_size(0)) * 65536.0;
}
