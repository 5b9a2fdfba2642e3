// Scenes keep the demo time of their first frame, and of the first frame of
// a later phase, in a variable that holds NOT_STARTED until that frame. The
// demo never renders a frame at time 0, so 0 can mean "not yet".
#pragma once

#include <cstdint>

constexpr int32_t NOT_STARTED = 0;

// Sets *since to t when it is NOT_STARTED and tells whether it did: true on
// the first frame after a reset, false on every later one.
template <typename Time>
inline bool startOnce(Time *since, Time t)
{
    if (*since != NOT_STARTED)
        return false;
    *since = t;
    return true;
}
