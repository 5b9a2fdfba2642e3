// The demo's pseudo-random numbers. The generator is the additive feedback
// generator that the GNU C library's rand() uses, reproduced number for
// number, so the same seed draws the same sequence on every platform: other
// C libraries (the one WebAssembly builds link, say) have other generators.
#pragma once

#include <cstdint>

// Starts the sequence for `seed`, as srand() does; seed 0 counts as 1.
void seedRandom(uint32_t seed);

// The next number of the sequence, 0 to 2147483647, as rand() gives it.
int32_t nextRandom();
