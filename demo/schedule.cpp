/*
 * Renders the timeline at fixed steps of demo time with no clock. scheduledFrames counts the
 * frames. renderSchedule sets demoTime for each frame, times renderFrame on a steady clock and
 * passes each frame to the callback until the callback declines or the count runs out.
 */
#include "demo/schedule.h"

#include <chrono>

#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/gentle.h"
#include "runtime/random.h"
#include "runtime/state.h"

uint64_t scheduledFrames(const FrameSchedule &schedule)
{
    if (schedule.step == 0 || schedule.to < schedule.from)
        return 0;
    // Widened to 64 bits so a span across the whole uint32_t range does not overflow: from 0, to
    // 100000, step 20 gives 5001 frames.
    return (static_cast<uint64_t>(schedule.to) - schedule.from) / schedule.step + 1;
}

bool renderSchedule(const FrameSchedule &schedule, FrameCallback callback, void *context)
{
    using Clock = std::chrono::steady_clock;

    gentleMode = schedule.gentle;
    startUpDemo();
    seedRandom(schedule.seed);
    // renderFrame clears running after the timeline's end, but this loop never reads it.
    running = 1;

    bool finished = true;
    const uint64_t frames = scheduledFrames(schedule);
    for (uint64_t index = 0; index < frames; index++) {
        // In 64 bits, so a schedule that ends near the top of the range
        // does not wrap round to its start.
        const uint64_t t = schedule.from + index * schedule.step;
        demoTime = static_cast<uint32_t>(t);
        const Clock::time_point before = Clock::now();
        renderFrame();
        const Clock::duration took = Clock::now() - before;
        const ScheduledFrame frame = {demoTime, index, index + 1 == frames,
                                      std::chrono::duration<double>(took).count()};
        if (!callback(frame, context)) {
            finished = false;
            break;
        }
    }

    tearDownDemo();
    return finished;
}
