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
#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/state.h"

namespace {

constexpr uint32_t FRAME_STEP = 20;
constexpr size_t FRAME_BYTES = FRAME_RGB565_BYTES;

bool exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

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

// Reads one frame file whole into `bytes`, refusing anything but a regular
// file of exactly one frame.
bool readFrame(const std::string &path, std::vector<uint8_t> *bytes, std::string *error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != FRAME_BYTES) {
        close(fd);
        *error = path + " is not a 240 x 320 RGB565 frame of " + std::to_string(FRAME_BYTES) +
                 " bytes";
        return false;
    }
    size_t done = 0;
    while (done < FRAME_BYTES) {
        const ssize_t got = read(fd, bytes->data() + done, FRAME_BYTES - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    if (done != FRAME_BYTES) {
        *error = "cannot read " + path + ": it ended early";
        return false;
    }
    return true;
}

} // namespace

bool scanTimeline(FlashScan *scan, unsigned seed, std::string *error)
{
    if (!exists("pexavine.dat") && !exists("data")) {
        *error = "no pexavine.dat or data/ here: run it in the demo's run directory "
                 "(build/run or /usr/share/pexavine)";
        return false;
    }
    screenSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800,
                                         0x07E0, 0x001F, 0);
    if (!screenSurface) {
        *error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    startUpDemo();
    // The capture tool's seed in place of the demo's clock seed: the same
    // frames as a capture run with the same seed.
    seedRandom(seed);
    running = 1;
    for (uint32_t t = 0; t <= DEMO_LAST_TIME + 1; t += FRAME_STEP) {
        demoTime = t;
        renderFrame();
        scanFrame(scan, static_cast<const uint16_t *>(screenSurface->pixels),
                  screenSurface->pitch / 2, t);
    }
    finishFlashScan(scan);
    tearDownDemo();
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
