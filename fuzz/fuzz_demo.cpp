// Arbitrary bytes as the demo's "pexavine.dat": the demo's own schedule
// starts it up (archive, index buffer, tunnel table, every scene's set-up),
// draws frames of every scene on an in-memory RGB565 surface, and tears it
// down, releasing everything.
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

#include <SDL/SDL.h>

#include "assets/tunnel_table.h"
#include "demo/schedule.h"
#include "demo/timeline.h"
#include "runtime/screen_surface.h"
#include "runtime/state.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/scratch_folder.h"

namespace {

int callerDirectory = -1;
int privateDirectory = -1;
std::string privatePath;

// Frames drawn per run, about as many as the stretches of the timeline: a
// step that no scene's length is a multiple of, so the frames fall at
// different points of the scenes, one or more in each (none on a scene's
// first millisecond but the opening's), and one past the end, where the
// demo stops. Scenes measure their animation from their first frame, so
// most frames see what a slow machine that skipped the steps between would
// show.
constexpr uint32_t FRAME_STEP = 3999;
constexpr FrameSchedule FUZZ_SCHEDULE = {0, DEMO_LAST_TIME + FRAME_STEP, FRAME_STEP, 1};

void RemovePrivateDirectory()
{
    unlink((privatePath + "/pexavine.dat").c_str());
    rmdir(privatePath.c_str());
}

void MakePrivateDirectory()
{
    privatePath = makeScratchFolder("fuzz");
    if (privatePath.empty()) {
        perror("fuzz_demo: cannot make a private directory");
        abort();
    }
    atexit(RemovePrivateDirectory);
    callerDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    privateDirectory = open(privatePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (callerDirectory < 0 || privateDirectory < 0) {
        perror("fuzz_demo: cannot open the directories");
        abort();
    }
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
    screenSurface = makeScreenSurface();
    Check(screenSurface != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Check(fchdir(privateDirectory) == 0);
    WriteInput(data, size);

    // Every run starts from the same screen; the schedule's start-up puts
    // every scene before its first frame and seeds the random numbers.
    memset(screenSurface->pixels, 0, static_cast<size_t>(screenSurface->pitch) * SCREEN_HEIGHT);
    Check(renderSchedule(FUZZ_SCHEDULE, [](const ScheduledFrame &, void *) { return true; },
                         nullptr));
    Check(running == 0);
    Check(archive == nullptr && indexBuffer == nullptr && tunnelTable == nullptr);

    Check(fchdir(callerDirectory) == 0);
    return 0;
}
