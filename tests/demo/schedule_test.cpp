// The schedule that renders the timeline without a clock, and the main loop
// that plays it on a platform: both start the demo afresh every time.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <algorithm>
#include <string>
#include <vector>

#include "demo/frame_pixels.h"
#include "demo/player.h"
#include "demo/schedule.h"
#include "runtime/clock.h"
#include "runtime/demo_times.h"
#include "runtime/state.h"
#include "tests/support/run_directory_scope.h"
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
        {{0, 0xFFFFFFFFu, 1, 1}, 0x100000000u}, // every time: one more than 32 bits hold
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
// its set-up puts it back before the first frame. In the run directory, so
// that each start loads the pictures: one a tear-down left behind would
// show under the leak checker.
TEST_F(ScheduleRun, EveryStartIsAFreshStart)
{
    RunDirectoryScope directory(RUN_DIR);
    ASSERT_TRUE(directory.entered) << "no run directory " RUN_DIR;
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

// The main loop on a platform of the test's own, in simulated time: the
// clock's source reads a count of milliseconds that the loop's waits and
// the frames shown move on, so a whole play takes no longer than its frames
// take to draw. The platform notes what the loop asks of it, and may end
// the play once a frame at `endAfter` or later has been shown.
constexpr uint32_t FRAME_COST = 3;  // simulated milliseconds to show a frame
struct FakePlatform {
    uint32_t now = 0;                    // simulated milliseconds since the start
    uint32_t endAfter = UINT32_MAX;
    std::vector<std::string> calls;      // "music on", "frame", "music off"
    std::vector<uint32_t> frameTimes;
    std::vector<uint32_t> waits;         // every wait's milliseconds
    uint64_t readings = 0;               // passes that read the clock
};
FakePlatform *platform = nullptr;

const PlatformEdges fakeEdges = {
    [] {
        platform->calls.push_back("frame");
        platform->frameTimes.push_back(demoTime);
        platform->now += FRAME_COST;
    },
    [] {
        platform->calls.push_back("music on");
        platform->now = 0;
    },
    [] { platform->calls.push_back("music off"); },
    // A wait that moves no time would spin the processor: the play ends
    // there, and the test names the wait. So does a play that has run on
    // twice the timeline's length.
    [] {
        return (platform->frameTimes.empty() || platform->frameTimes.back() < platform->endAfter) &&
               (platform->waits.empty() || platform->waits.back() > 0) &&
               platform->now < 2 * DEMO_LAST_TIME;
    },
    [](uint32_t ms) {
        platform->waits.push_back(ms);
        platform->now += ms;
    },
    [] {
        platform->readings++;
        return platform->now;
    },
};

TEST_F(ScheduleRun, EveryPlayStartsWithACleanClockAndEndsWithTheMusic)
{
    FakePlatform fake;
    platform = &fake;
    for (int play = 0; play < 2; play++) {
        // Whatever an earlier play left: a stopped demo, a clock far on.
        fake = FakePlatform();
        fake.endAfter = 100;
        running = 0;
        demoTime = 98000;
        smoothedTime = 90000;
        playDemo(fakeEdges);

        ASSERT_GE(fake.frameTimes.size(), 2u) << "play " << play;
        EXPECT_EQ("music on", fake.calls.front());
        EXPECT_EQ("music off", fake.calls.back());
        // The first frame is due as soon as the clock starts; once the
        // smoothed clock has left 0, one 20 ms step follows another.
        EXPECT_EQ(0u, fake.frameTimes.front()) << "play " << play;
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

// A whole play, from the music's start until the timeline's end stops the
// demo: between frames the loop hands the processor back a millisecond at
// a time, never spinning, and once the smoothed clock has left 0 it shows
// every 20 ms step of the timeline in order, each once.
TEST_F(ScheduleRun, AWholePlayInSimulatedTime)
{
    FakePlatform fake;
    platform = &fake;
    running = 1;
    playDemo(fakeEdges);
    platform = nullptr;

    ASSERT_FALSE(fake.waits.empty());
    for (size_t i = 0; i < fake.waits.size(); i++)
        ASSERT_EQ(1u, fake.waits[i]) << "wait " << i << " of " << fake.waits.size();
    EXPECT_EQ(0, running);
    EXPECT_EQ("music off", fake.calls.back());
    EXPECT_EQ(nullptr, indexBuffer);

    // Frames at 0 until the smoothed clock leaves it, then every 20 ms step
    // from where it left, in order; a step may be shown twice when the
    // clock lands on it exactly.
    std::vector<uint32_t> steps;
    for (uint32_t t : fake.frameTimes)
        if (t != 0 && (steps.empty() || steps.back() != t))
            steps.push_back(t);
    ASSERT_FALSE(steps.empty());
    EXPECT_LT(steps.front(), 20u);
    for (size_t i = 1; i < steps.size(); i++)
        ASSERT_EQ(steps[i - 1] + 20, steps[i]) << "step " << i;
    ASSERT_TRUE(std::is_sorted(fake.frameTimes.begin(), fake.frameTimes.end()));
    // The timeline's end stops the play at its first frame past the last
    // time; till then the loop read the clock once a pass.
    EXPECT_GT(fake.frameTimes.back(), DEMO_LAST_TIME);
    EXPECT_LE(fake.frameTimes.back(), DEMO_LAST_TIME + 20);
    EXPECT_EQ(fake.readings, fake.frameTimes.size() + fake.waits.size());
    // Simulated time ran only as far as the clock's last step: a frame's
    // step is at most 20 ms beyond the smoothed clock, which trails the
    // time read by a few milliseconds.
    EXPECT_LE(fake.frameTimes.back(), fake.now + 20);
    EXPECT_LE(fake.now, fake.frameTimes.back() + 20);
}

} // namespace
