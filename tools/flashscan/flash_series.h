// One value over time (a block's mean luminance or red amount) and the
// transitions in it: swings from one turning point to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/flashscan/flash_light.h"

// What makes a swing a transition. A swing of the general rule counts when
// it is at least a tenth of FLASH_ONE and its darker end is below 0.8; a
// swing of the red rule when it is at least FLASH_ONE / 16 (a change of
// (R - G - B) * 320 by 20).
struct FlashRule {
    int64_t swingDivisor;  // the least swing is FLASH_ONE / swingDivisor
    bool darkerBelowLimit;  // the darker end must be below 0.8
};

constexpr FlashRule GENERAL_FLASH_RULE = {10, true};
constexpr FlashRule RED_FLASH_RULE = {16, false};

// Follows a series with hysteresis: a turning point is only taken once the
// value has come back from it by the rule's least swing, so a slow fade with
// a ripple in it is one transition, not many small ones. Every swing
// between two turning points is then at least the least swing; it counts as
// a transition when the rule's other condition holds as well.
struct FlashSeries {
    int direction = 0;        // +1 rising, -1 falling, 0 before the first swing
    int64_t turn = 0;         // value at the last turning point
    int64_t far = 0;          // furthest value since it, in `direction`
    uint32_t farTime = 0;
    int64_t low = 0, high = 0;  // before the first swing: the range so far
    bool started = false;
    std::vector<uint32_t> transitions;  // demo time each transition ended
};

// Takes the next value of the series, at demo time `time` (times rise).
void followValue(FlashSeries *series, const FlashRule &rule, int64_t value, uint32_t time);

// Ends the series: a swing still under way counts if it is large enough.
void finishSeries(FlashSeries *series, const FlashRule &rule);

// The one-second window (demo times t .. t + 999) with the most
// transitions, among the windows that start at a transition in
// [from, to). Flashes are transitions / 2: two opposing transitions make a
// flash, and more than three flashes, that is seven transitions or more,
// exceed the threshold.
struct FlashWindow {
    int transitions = 0;
    uint32_t time = 0;  // start of the window; meaningless at 0 transitions
};
FlashWindow busiestSecond(const std::vector<uint32_t> &transitions, uint32_t from, uint32_t to);

constexpr int MOST_TRANSITIONS_A_SECOND = 6;

// The stretch of demo time over which windows that exceed the threshold
// start, among those that start in [from, to): widened by each one found.
struct ExceedingStretch {
    bool found = false;
    uint32_t first = 0, last = 0;
};
void addExceedingWindows(const std::vector<uint32_t> &transitions, uint32_t from, uint32_t to,
                         ExceedingStretch *stretch);
