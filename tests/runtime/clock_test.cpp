#include <gtest/gtest.h>

#include "runtime/clock.h"

namespace {

struct ClockTest : ::testing::Test {
    void SetUp() override
    {
        demoTime = 0;
        smoothedTime = 0;
    }
};

TEST_F(ClockTest, FirstTimeSetsDemoTimeThenMovesInWholeSteps)
{
    EXPECT_TRUE(advanceClock(37));
    EXPECT_EQ(37u, demoTime);

    EXPECT_TRUE(advanceClock(40));
    EXPECT_EQ(57u, demoTime);

    for (uint32_t t = 41; t <= 56; t++) {
        EXPECT_FALSE(advanceClock(t)) << "t = " << t;
        EXPECT_EQ(57u, demoTime);
    }

    // Caught up exactly: the frame is drawn again at the same time.
    EXPECT_TRUE(advanceClock(57));
    EXPECT_EQ(57u, demoTime);
}

TEST_F(ClockTest, WhileBothAreZeroFramesAreDueAtZero)
{
    EXPECT_TRUE(advanceClock(0));
    EXPECT_EQ(0u, demoTime);
    EXPECT_TRUE(advanceClock(0));
}

TEST_F(ClockTest, LongJumpSkipsTheStepsInBetween)
{
    advanceClock(20);
    EXPECT_TRUE(advanceClock(1001));
    EXPECT_EQ(1020u, demoTime);
}

TEST_F(ClockTest, SmoothingClosesAQuarterOfTheGap)
{
    smoothedTime = 0;
    EXPECT_EQ(2u, smoothClock(10));
    smoothedTime = 100;
    EXPECT_EQ(102u, smoothClock(110));
}

// A platform that keeps the clock on another one moves its start; the
// smoothed time moves with it, whole, and never below 0; demo time stays.
TEST_F(ClockTest, MovingTheStartCarriesTheSmoothedTimeWhole)
{
    const struct {
        uint32_t smoothed;
        int32_t move;
        uint32_t smoothedAfter;
    } cases[] = {
        {1000, 30, 970},   // the clock ran ahead: it is put back
        {1000, -30, 1030}, // it fell behind: it is put forward
        {20, 30, 0},       // not below 0
        {0, -5, 5},
    };
    for (const auto &c : cases) {
        startTicks = 5000;
        smoothedTime = c.smoothed;
        demoTime = 1020;
        moveClockStart(c.move);
        EXPECT_EQ(static_cast<uint32_t>(5000 + c.move), startTicks) << c.smoothed << " " << c.move;
        EXPECT_EQ(c.smoothedAfter, smoothedTime) << c.smoothed << " " << c.move;
        EXPECT_EQ(1020u, demoTime);
    }
}

TEST_F(ClockTest, AfterAStallDemoTimeCatchesUpOverSeveralFrames)
{
    // Steady state at 1000 ms, then the wall clock jumps 400 ms ahead.
    smoothedTime = 1000;
    demoTime = 1000;
    uint32_t previous = demoTime;
    int frames = 0;
    for (int pass = 0; pass < 40; pass++) {
        if (advanceClock(smoothClock(1400))) {
            EXPECT_EQ(0u, (demoTime - 1000) % 20);
            EXPECT_GE(demoTime, previous);
            previous = demoTime;
            frames++;
        }
    }
    EXPECT_GT(frames, 3); // several frames, not one jump
    EXPECT_EQ(1400u, demoTime);
}

TEST_F(ClockTest, AStartForgetsEverythingOfAnEarlierPlay)
{
    // A play that ran late into the timeline and was smoothing a stall.
    smoothedTime = 98000;
    demoTime = 99980;
    startClock();
    EXPECT_EQ(0u, demoTime);
    EXPECT_EQ(0u, smoothedTime);
    // The first pass of the loop, a millisecond in: a frame is due at once,
    // near the timeline's start.
    EXPECT_TRUE(advanceClock(smoothClock(1)));
    EXPECT_EQ(0u, demoTime);
}

} // namespace
