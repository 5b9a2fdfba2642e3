// Pexavine's soundtrack, made in code: a hundred seconds of stereo music
// that follows the demo's timeline.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/demo_times.h"
#include "tools/music/dsp.h"
#include "tools/music/mix.h"

namespace music {

constexpr int CHANNELS = 2;
constexpr long TOTAL_FRAMES = 100L * SAMPLE_RATE;

// The demo's beat grid, in the synthesiser's signed arithmetic: beat n
// starts at GRID_ORIGIN_MS + n * BEAT_MS.
constexpr long BEAT_MS = BEAT_LENGTH;
constexpr long GRID_ORIGIN_MS = BEAT_ORIGIN;

long msToFrame(long ms);
// Frame where the given sixteenth step of the grid starts.
long stepFrame(long step);

// Plays the whole score into the buses.
void renderScore(Mix &mix);

// Effects, dynamics, levels and the fade-out: interleaved 16-bit stereo.
std::vector<int16_t> masterMix(Mix &mix);

// The finished piece: TOTAL_FRAMES interleaved stereo frames at SAMPLE_RATE.
// The same samples on every call.
std::vector<int16_t> renderSoundtrack();

} // namespace music
