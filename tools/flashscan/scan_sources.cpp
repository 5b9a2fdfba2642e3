#include "tools/flashscan/scan_sources.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "demo/frame_pixels.h"
#include "demo/schedule.h"
#include "runtime/demo_times.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"
#include "tools/flashscan/frame_file.h"

namespace {

constexpr uint32_t FRAME_STEP = 20;
constexpr size_t FRAME_BYTES = FRAME_RGB565_BYTES;

// The demo time a frame's name gives, or false for any other name.
bool frameTime(const char *name, uint32_t *time)
{
    const char *dot = strchr(name, '.');
    if (!dot || dot == name || dot - name > 9 || strcmp(dot, ".rgb565") != 0)
        return false;
    uint32_t value = 0;
    for (const char *c = name; c < dot; c++) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(*c - '0');
    }
    *time = value;
    return true;
}

} // namespace

namespace {

// Scans each frame of the schedule as it is drawn.
bool scanScheduledFrame(const ScheduledFrame &frame, void *context)
{
    scanFrame(static_cast<FlashScan *>(context),
              static_cast<const uint16_t *>(screenSurface->pixels), screenSurface->pitch / 2,
              frame.time);
    return true;
}

} // namespace

bool scanTimeline(FlashScan *scan, unsigned seed, bool gentle, std::string *error)
{
    screenSurface = makeScreenSurface();
    if (!screenSurface) {
        *error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    // Every 20 ms step up to the first past the timeline's end. The capture
    // tool's seed stands in for the demo's clock seed: the same frames as a
    // capture run with the same seed.
    const FrameSchedule schedule = {0, DEMO_LAST_TIME + 1, FRAME_STEP, seed, gentle};
    renderSchedule(schedule, scanScheduledFrame, scan);
    finishFlashScan(scan);
    SDL_FreeSurface(screenSurface);
    screenSurface = nullptr;
    return true;
}

bool scanFrameFiles(FlashScan *scan, const std::string &dir, std::string *error)
{
    DIR *listing = opendir(dir.c_str());
    if (!listing) {
        *error = "cannot read the directory " + dir + ": " + strerror(errno);
        return false;
    }
    std::vector<std::pair<uint32_t, std::string>> frames;
    while (const dirent *entry = readdir(listing)) {
        uint32_t time = 0;
        if (frameTime(entry->d_name, &time))
            frames.emplace_back(time, entry->d_name);
    }
    closedir(listing);
    if (frames.empty()) {
        *error = dir + " holds no NNNNNN.rgb565 frames";
        return false;
    }
    std::sort(frames.begin(), frames.end());
    for (size_t i = 1; i < frames.size(); i++) {
        if (frames[i].first == frames[i - 1].first) {
            *error = frames[i - 1].second + " and " + frames[i].second + " in " + dir +
                     " are both of demo time " + std::to_string(frames[i].first);
            return false;
        }
    }

    std::vector<uint8_t> bytes(FRAME_BYTES);
    std::vector<uint16_t> pixels(FRAME_BYTES / 2);
    for (const auto &frame : frames) {
        if (!readFrame(dir + "/" + frame.second, &bytes, error))
            return false;
        // The files hold each pixel low byte first, whatever the machine.
        for (size_t i = 0; i < pixels.size(); i++)
            pixels[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        scanFrame(scan, pixels.data(), SCREEN_WIDTH, frame.first);
    }
    finishFlashScan(scan);
    return true;
}
