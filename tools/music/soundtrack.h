// Pexavine's soundtrack, made in code: a hundred seconds of stereo music
// that follows the demo's timeline.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/music/dsp.h"
#include "tools/music/mix.h"

namespace music {

constexpr int CHANNELS = 2;
constexpr long TOTAL_FRAMES = 100L * SAMPLE_RATE;

// The beat grid: beat n starts at GRID_ORIGIN_MS + n * BEAT_MS. One beat is
// one bounce of the lens; the origin puts the fire scene's flashes on beats.
constexpr long BEAT_MS = 515;
constexpr long GRID_ORIGIN_MS = 284;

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
