// The demo clock: wall-clock ticks smoothed against jitter and turned into
// demo time that moves in whole 20 ms steps.
#pragma once

#include <cstdint>

extern uint32_t startTicks;
extern uint32_t smoothedTime;
extern uint32_t demoTime;

// Demo time and the smoothed time start again at 0, counting from the
// current SDL ticks: nothing of an earlier play is left in the clock.
void startClock();

// Milliseconds of SDL ticks since startClock: the time the native
// platform hands the main loop.
uint32_t ticksSinceStart();

// Puts the clock's start `ms` milliseconds later (earlier when negative),
// for a platform that keeps the clock on another one (the page's music).
// The smoothing is against the jitter of the ticks, not against such a
// correction, so the smoothed time moves with the start, whole (never
// below 0); demo time does not move.
void moveClockStart(int32_t ms);

// Moves the smoothed time a quarter of the way towards `elapsed`
// milliseconds since startTicks and returns it.
uint32_t smoothClock(uint32_t elapsed);

// Moves demo time to the first 20 ms step at or beyond `t`; true when a
// frame is due.
bool advanceClock(uint32_t t);
