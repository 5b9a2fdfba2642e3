// Arbitrary bytes as the demo's "pexavine.dat": the demo's own start-up
// reads it (archive, index buffer, tunnel table, every scene's set-up), a
// few frames of every scene are drawn on an in-memory RGB565 surface, and
// the demo's own tear-down releases everything.
//
// The start-up opens "pexavine.dat" in the working directory and falls back
// to loose files under "data/". Each run therefore changes into a private
// directory holding the input alone (no "data/" beside it) and changes back
// afterwards, so paths handed to libFuzzer keep their meaning. Give it an
// absolute -artifact_prefix all the same: a crash is written from inside
// the run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL/SDL.h>

#include "assets/tunnel_table.h"
#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/state.h"
#include "scenes/line_run_internal.h"
#include "fuzz/fuzz_check.h"

namespace {

int callerDirectory = -1;
int privateDirectory = -1;
std::string privatePath;
std::vector<uint32_t> frameTimes;

void RemovePrivateDirectory()
{
    unlink((privatePath + "/pexavine.dat").c_str());
    rmdir(privatePath.c_str());
}

void MakePrivateDirectory()
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pexavine-fuzz-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!mkdtemp(path.data())) {
        perror("fuzz_demo: cannot make a private directory");
        abort();
    }
    privatePath = path.data();
    atexit(RemovePrivateDirectory);
    callerDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    privateDirectory = open(privatePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (callerDirectory < 0 || privateDirectory < 0) {
        perror("fuzz_demo: cannot open the directories");
        abort();
    }
}

// Frames drawn per run: in every stretch of the timeline its first step, its
// middle and its last millisecond. Scenes measure their animation from their
// first frame, so the later frames see what a slow machine that skipped the
// steps between would show.
void ChooseFrameTimes()
{
    uint32_t first = 0;
    for (uint32_t t = 1; t <= DEMO_LAST_TIME + 1; t++) {
        if (sceneAt(t) == sceneAt(first) && t <= DEMO_LAST_TIME)
            continue;
        const uint32_t last = t - 1;
        // The clock's first step lies 20 ms in; demo time 0 is never drawn
        // once the clock runs.
        frameTimes.push_back(first + 20);
        frameTimes.push_back(first + (last - first) / 2);
        frameTimes.push_back(last);
        first = t;
    }
    // The frame past the end is still drawn, then the demo stops.
    frameTimes.push_back(DEMO_LAST_TIME + 1);
}

void WriteInput(const uint8_t *data, size_t size)
{
    const int file = open("pexavine.dat", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(file >= 0);
    while (size > 0) {
        const ssize_t written = write(file, data, size);
        Check(written > 0);
        data += written;
        size -= static_cast<size_t>(written);
    }
    close(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    MakePrivateDirectory();
    ChooseFrameTimes();
    screenSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0xF800,
                                         0x07E0, 0x001F, 0);
    Check(screenSurface != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Check(fchdir(privateDirectory) == 0);
    WriteInput(data, size);

    // Every run starts from the same state: a black screen, the line-run
    // scene before its first frame, the same random numbers.
    memset(screenSurface->pixels, 0, static_cast<size_t>(screenSurface->pitch) * SCREEN_HEIGHT);
    lineRunResetState();
    running = 1;

    startUpDemo();
    srand(1);
    for (uint32_t t : frameTimes) {
        demoTime = t;
        renderFrame();
    }
    Check(running == 0);
    tearDownDemo();
    Check(archive == nullptr && indexBuffer == nullptr && tunnelTable == nullptr);

    Check(fchdir(callerDirectory) == 0);
    return 0;
}
