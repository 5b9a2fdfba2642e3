#include "tools/flashscan/flash_series.h"

#include <algorithm>

namespace {

bool largeEnough(const FlashRule &rule, int64_t from, int64_t to)
{
    const int64_t swing = from > to ? from - to : to - from;
    return swing * rule.swingDivisor >= FLASH_ONE;
}

// The darker end below 0.8 of FLASH_ONE: 5 darker < 4 FLASH_ONE.
bool counts(const FlashRule &rule, int64_t from, int64_t to)
{
    return !rule.darkerBelowLimit || 5 * std::min(from, to) < 4 * FLASH_ONE;
}

void endSwing(FlashSeries *series, const FlashRule &rule)
{
    if (counts(rule, series->turn, series->far))
        series->transitions.push_back(series->farTime);
}

} // namespace

void followValue(FlashSeries *series, const FlashRule &rule, int64_t value, uint32_t time)
{
    if (!series->started) {
        series->started = true;
        series->low = series->high = value;
        return;
    }
    if (series->direction == 0) {
        // Before the first swing only the range matters: the first swing
        // runs from the end of the range the value left to where it is now.
        series->low = std::min(series->low, value);
        series->high = std::max(series->high, value);
        if (!largeEnough(rule, series->low, series->high))
            return;
        const bool rising = value == series->high;
        series->direction = rising ? 1 : -1;
        series->turn = rising ? series->low : series->high;
        series->far = value;
        series->farTime = time;
        return;
    }
    if ((value - series->far) * series->direction > 0) {
        series->far = value;
        series->farTime = time;
        return;
    }
    if (!largeEnough(rule, series->far, value))
        return;
    // The value came back far enough: the furthest point was a turn.
    endSwing(series, rule);
    series->turn = series->far;
    series->far = value;
    series->farTime = time;
    series->direction = -series->direction;
}

void finishSeries(FlashSeries *series, const FlashRule &rule)
{
    if (series->direction != 0 && largeEnough(rule, series->turn, series->far))
        endSwing(series, rule);
    series->direction = 0;
}

namespace {

// Calls `visit(start, count)` for every window that starts at a transition
// in [from, to), with the transitions in its second.
template <typename Visit>
void forEachWindow(const std::vector<uint32_t> &transitions, uint32_t from, uint32_t to, Visit visit)
{
    size_t last = 0;  // first transition past the current window
    for (size_t first = 0; first < transitions.size(); first++) {
        const uint64_t start = transitions[first];
        if (start < from || start >= to)
            continue;
        last = std::max(last, first);
        while (last < transitions.size() && transitions[last] < start + 1000)
            last++;
        visit(transitions[first], static_cast<int>(last - first));
    }
}

} // namespace

FlashWindow busiestSecond(const std::vector<uint32_t> &transitions, uint32_t from, uint32_t to)
{
    FlashWindow best;
    forEachWindow(transitions, from, to, [&best](uint32_t start, int count) {
        if (count > best.transitions) {
            best.transitions = count;
            best.time = start;
        }
    });
    return best;
}

void addExceedingWindows(const std::vector<uint32_t> &transitions, uint32_t from, uint32_t to,
                         ExceedingStretch *stretch)
{
    forEachWindow(transitions, from, to, [stretch](uint32_t start, int count) {
        if (count <= MOST_TRANSITIONS_A_SECOND)
            return;
        stretch->first = stretch->found ? std::min(stretch->first, start) : start;
        stretch->last = stretch->found ? std::max(stretch->last, start) : start;
        stretch->found = true;
    });
}
