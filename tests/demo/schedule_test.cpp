// The schedule that renders the timeline without a clock, and the main loop
// that plays it on a platform: both start the demo afresh every time.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <string>
#include <vector>

#include "demo/frame_pixels.h"
#include "demo/player.h"
#include "demo/schedule.h"
#include "runtime/clock.h"
#include "runtime/state.h"
#include "tests/support/test_surface.h"

namespace {

TEST(Schedule, FrameCounts)
{
    const struct {
        FrameSchedule schedule;
        uint64_t frames;
    } cases[] = {
        {{0, 100000, 20, 1}, 5001},
        {{0, 99999, 20, 1}, 5000},         // the last step would pass `to`
        {{500, 500, 20, 1}, 1},
        {{501, 500, 20, 1}, 0},            // `to` before `from`
        {{0, 100, 0, 1}, 0},               // no step
        {{0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1}, 2},
        {{1, 0xFFFFFFFFu, 0x80000000u, 1}, 2},  // the third would wrap round
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frames, scheduledFrames(c.schedule))
            << c.schedule.from << ".." << c.schedule.to << " by " << c.schedule.step;
}

struct Recording {
    std::vector<std::string> frames;  // "TIME INDEX LAST DIGEST"
    uint64_t stopAfter = UINT64_MAX;
};

bool recordFrame(const ScheduledFrame &frame, void *context)
{
    Recording *recording = static_cast<Recording *>(context);
    static uint8_t bytes[FRAME_RGB565_BYTES];
    copyFrameRgb565(screenSurface, bytes);
    recording->frames.push_back(std::to_string(frame.time) + " " + std::to_string(frame.index) +
                                (frame.last ? " last " : " ") +
                                std::to_string(frameDigest(bytes, sizeof bytes)));
    return frame.index + 1 < recording->stopAfter;
}

Recording record(const FrameSchedule &schedule, uint64_t stopAfter = UINT64_MAX)
{
    Recording recording;
    recording.stopAfter = stopAfter;
    const bool finished = renderSchedule(schedule, recordFrame, &recording);
    EXPECT_EQ(stopAfter == UINT64_MAX, finished);
    return recording;
}

struct ScheduleRun : ::testing::Test {
    SDL_Surface *surface = makeTestSurface();
    ScreenSurfaceScope scope{surface};
    ~ScheduleRun() override { SDL_FreeSurface(surface); }
};

TEST_F(ScheduleRun, HandsOverEveryFrameInOrderAndTearsDown)
{
    const Recording recording = record({4100, 4200, 40, 7});
    const std::vector<std::string> times = {"4100 0", "4140 1", "4180 2 last"};
    ASSERT_EQ(times.size(), recording.frames.size());
    for (size_t i = 0; i < times.size(); i++)
        EXPECT_EQ(0u, recording.frames[i].rfind(times[i] + " ", 0)) << recording.frames[i];
    EXPECT_EQ(nullptr, indexBuffer);
    EXPECT_EQ(1, running);
}

TEST_F(ScheduleRun, TheCallbackStopsIt)
{
    EXPECT_EQ(3u, record({0, 1000, 20, 1}, 3).frames.size());
    EXPECT_EQ(nullptr, indexBuffer);
}

TEST_F(ScheduleRun, FramesPastTheEndAreDrawnAndTheDemoStops)
{
    const Recording recording = record({99980, 100040, 20, 1});
    EXPECT_EQ(4u, recording.frames.size());
    EXPECT_EQ(0, running);
    running = 1;
}

// A schedule's frames are those of a fresh start whatever ran before it:
// the opening's renderer keeps the demo time its picture started at, and
// its set-up puts it back before the first frame.
TEST_F(ScheduleRun, EveryStartIsAFreshStart)
{
    const FrameSchedule late = {1000, 3000, 20, 1};
    const Recording fresh = record(late);
    const struct {
        const char *before;
        FrameSchedule schedule;
        uint64_t stopAfter;
    } earlier[] = {
        {"the opening from its start", {0, 2000, 20, 1}, UINT64_MAX},
        {"the opening stopped midway", {0, 2000, 20, 1}, 40},
        {"the second picture", {4200, 6000, 20, 1}, UINT64_MAX},
        {"the same schedule", late, UINT64_MAX},
    };
    for (const auto &e : earlier) {
        record(e.schedule, e.stopAfter);
        EXPECT_EQ(fresh.frames, record(late).frames) << "after " << e.before;
    }
}

// The main loop on a platform of the test's own: it notes what the loop
// asks of it and ends the play once a frame 100 ms in has been shown.
struct FakePlatform {
    std::vector<std::string> calls;
    std::vector<uint32_t> frameTimes;
};
FakePlatform *platform = nullptr;

const PlatformEdges fakeEdges = {
    [] {
        platform->calls.push_back("frame");
        platform->frameTimes.push_back(demoTime);
    },
    [] { platform->calls.push_back("music on"); },
    [] { platform->calls.push_back("music off"); },
    [] { return platform->frameTimes.empty() || platform->frameTimes.back() < 100; },
    [](uint32_t ms) { SDL_Delay(ms); },
};

TEST_F(ScheduleRun, EveryPlayStartsWithACleanClockAndEndsWithTheMusic)
{
    FakePlatform fake;
    platform = &fake;
    for (int play = 0; play < 2; play++) {
        // Whatever an earlier play left: a stopped demo, a clock far on.
        fake = FakePlatform();
        running = 0;
        demoTime = 98000;
        smoothedTime = 90000;
        playDemo(fakeEdges);

        ASSERT_GE(fake.frameTimes.size(), 2u) << "play " << play;
        EXPECT_EQ("music on", fake.calls.front());
        EXPECT_EQ("music off", fake.calls.back());
        // The first frame is due as soon as the clock starts; once the
        // smoothed clock has left 0, one 20 ms step follows another.
        EXPECT_LT(fake.frameTimes.front(), 100u) << "play " << play;
        uint32_t origin = 0;
        for (uint32_t t : fake.frameTimes) {
            if (origin == 0)
                origin = t;
            EXPECT_EQ(0u, (t - origin) % 20) << "t = " << t;
        }
        EXPECT_EQ(nullptr, indexBuffer);
    }
    platform = nullptr;
}

} // namespace
