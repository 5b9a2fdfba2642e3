// Small building blocks of the soundtrack synthesiser: a sine, decays,
// noise, band-limited oscillators and filters. Only + - * / sqrt and floor
// are used, so the same build renders the same samples on every run.
#pragma once

#include <cstdint>

#include "runtime/pi.h"
#include "tools/common/fixed_maths.h"

namespace music {

constexpr int SAMPLE_RATE = 44100;

// Per-sample factor of an exponential decay with time constant `seconds`.
double decayFactor(double seconds);

// Frequency in Hz of a MIDI note number (69 = A 440 Hz).
double noteFrequency(int note);

// Frequency ratio of `cents` hundredths of a semitone, for small detunes.
double centsRatio(double cents);

// Soft saturation: linear near 0, approaching +-1.
inline double softClip(double x)
{
    if (x > 3.0)
        return 1.0;
    if (x < -3.0)
        return -1.0;
    return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

// Integer xorshift noise in -1..1.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int32_t>(state) * (1.0 / 2147483648.0);
    }
};

// Oscillator phase in turns, with the band-limited steps of saw and pulse.
struct Oscillator {
    double phase = 0.0;
    double step = 0.0; // frequency / sample rate

    void setFrequency(double hz) { step = hz / SAMPLE_RATE; }
    void advance()
    {
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
    }
    double sine() const { return fixedmath::sinTurnsShort(phase); }
    double saw() const;
    double pulse(double width) const;
    double triangle() const { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }
};

// Topology-preserving state-variable filter: low, band and high pass at once.
struct Filter {
    double g = 0.0, k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
    double low = 0.0, band = 0.0, high = 0.0;

    // resonance 0 is none; towards 1 the filter rings.
    void set(double cutoffHz, double resonance);
    double process(double input);
};

// One-pole smoother / low pass.
struct OnePole {
    double a = 0.0, y = 0.0;
    void set(double cutoffHz);
    double process(double x) { return y += a * (x - y); }
};

} // namespace music
