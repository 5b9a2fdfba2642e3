/*
 * Keeps the demo clock in shared globals: startClock resets them, smoothClock filters the elapsed
 * ticks, and advanceClock rounds them up to 20 ms steps.
 */
#include "runtime/clock.h"

#include <SDL/SDL.h>

uint32_t startTicks = 0;
uint32_t smoothedTime = 0;
uint32_t demoTime = 0;

void startClock()
{
    demoTime = 0;
    smoothedTime = 0;
    startTicks = SDL_GetTicks();
}

uint32_t ticksSinceStart()
{
    return SDL_GetTicks() - startTicks;
}

void moveClockStart(int32_t ms)
{
    const uint32_t shift = static_cast<uint32_t>(ms);
    startTicks += shift;
    // A negative ms wraps, so subtracting shift adds |ms|; only a later start clamps at 0.
    smoothedTime = ms > 0 && smoothedTime < shift ? 0 : smoothedTime - shift;
}

uint32_t smoothClock(uint32_t elapsed)
{
    // Example: smoothed 100 and elapsed 200 give (300 + 200) >> 2 = 125.
    smoothedTime = (3 * smoothedTime + elapsed) >> 2;
    return smoothedTime;
}

bool advanceClock(uint32_t t)
{
    if (demoTime == 0)
        demoTime = t;
    if (t < demoTime)
        return false;
    while (demoTime < t)
        demoTime += 20;
    return true;
}
