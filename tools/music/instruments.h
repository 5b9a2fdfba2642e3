// The instruments: each renders one hit or one note into the mix.
// Positions and lengths are in sample frames; velocities are 0..1.
#pragma once

#include <cstdint>

#include "tools/music/mix.h"

namespace music {

void kick(Mix &mix, long at, double velocity);
void snare(Mix &mix, long at, double velocity, uint32_t seed);
void hat(Mix &mix, long at, double velocity, bool open, uint32_t seed);
void crash(Mix &mix, long at, double velocity, uint32_t seed);
// A deep falling sine under a section change.
void boom(Mix &mix, long at, double velocity);
// Noise swept upwards and swelling, ending at `to`.
void riser(Mix &mix, long from, long to, double velocity, uint32_t seed);

void bassNote(Mix &mix, long at, long length, int note, double velocity, double brightness);
// A bass note sliding from one pitch to another over its length.
void bassGlide(Mix &mix, long at, long length, int fromNote, int toNote, double velocity);
void padChord(Mix &mix, long at, long length, const int *notes, int count, double cutoff,
              double level, uint32_t seed);
void arpNote(Mix &mix, long at, long length, int note, double velocity, double cutoff, double pan);
void leadNote(Mix &mix, long at, long length, int note, double velocity, double brightness);
// A round, breathy lead for the quiet passages.
void fluteNote(Mix &mix, long at, long length, int note, double velocity);
void bellNote(Mix &mix, long at, int note, double velocity, double pan);
// A short, bright chord hit.
void stab(Mix &mix, long at, const int *notes, int count, double velocity);

} // namespace music
