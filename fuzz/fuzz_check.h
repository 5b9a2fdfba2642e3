// A fuzz target's own assertion: a failed check stops the run where it
// failed, so libFuzzer keeps the input that broke it.
#pragma once

inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
