// The demo rendered without a clock: frames at fixed steps of demo time,
// one after another, handed to whoever asked for them. The capture tool,
// the page's golden-frame run, the benchmarks and the fuzzers all render
// the timeline this way.
//
//   const FrameSchedule schedule = {0, 100000, 20, 1};
//   renderSchedule(schedule, writeFrame, &output);
//
// A frame depends on the frames before it (scenes measure their animation
// from their first frame, and some keep what they drew), so a schedule that
// starts later than a scene's start starts that scene late, just as a slow
// machine that skipped the frames in between would show it.
#pragma once

#include <cstdint>

// Demo times from `from` to `to`, both included when the steps land on it,
// `step` (at least 1) apart; `seed` stands in for the clock's seed of the
// random numbers, so every run gives the same frames.
struct FrameSchedule {
    uint32_t from;
    uint32_t to;
    uint32_t step;
    uint32_t seed;
    bool gentle = false;  // the timeline in gentle mode (runtime/gentle.h)
};

// A frame just drawn into the screen surface.
struct ScheduledFrame {
    uint32_t time;          // its demo time
    uint64_t index;         // 0 for the schedule's first frame
    bool last;              // no frame of the schedule follows
    double renderSeconds;   // the time renderFrame took for it
};

// Called after each frame, with the screen surface holding it; false stops
// the schedule there.
using FrameCallback = bool (*)(const ScheduledFrame &frame, void *context);

// The number of frames of a schedule: (to - from) / step + 1, or 0 when
// `to` comes before `from` or the step is 0.
uint64_t scheduledFrames(const FrameSchedule &schedule);

// Starts the demo up in the working directory in the schedule's mode, seeds the random numbers,
// renders every frame of the schedule through the timeline into the screen
// surface the caller has set and hands it to `callback`, then tears the
// demo down. The timeline's end does not stop the schedule: frames past it
// are drawn too. Returns false when the callback stopped it.
bool renderSchedule(const FrameSchedule &schedule, FrameCallback callback, void *context);
