/*
 * Turns seconds, notes and cents into per-sample factors and frequencies through the fixedmath
 * short sine, cosine and exponential. Also holds the polyBLEP correction shared by the saw and
 * pulse oscillators, and the filters' setup and per-sample update. set computes the coefficients
 * that process reads, so it must come first.
 */
#include "tools/music/dsp.h"

#include <cmath>

namespace music {

double decayFactor(double seconds)
{
    return fixedmath::expNegShort(1.0 / (seconds * SAMPLE_RATE));
}

double noteFrequency(int note)
{
    // Equal temperament: 2^(k/12) for k = 0..11.
    static const double semitone[12] = {
        1.0,
        1.0594630943592953,
        1.122462048309373,
        1.189207115002721,
        1.2599210498948732,
        1.3348398541700344,
        1.4142135623730951,
        1.4983070768766815,
        1.5874010519681994,
        1.681792830507429,
        1.7817974362806785,
        1.887748625363387,
    };
    // Octave steps bring the offset into 0..11: note 57 gives -12, one halving to 220 Hz, then
    // semitone[0].
    int offset = note - 69;
    double hz = 440.0;
    while (offset < 0) {
        offset += 12;
        hz *= 0.5;
    }
    while (offset >= 12) {
        offset -= 12;
        hz *= 2.0;
    }
    return hz * semitone[offset];
}

double centsRatio(double cents)
{
    // 2^(c/1200) = e^(c * ln2 / 1200), fine for a few tens of cents.
    const double x = cents * (0.6931471805599453 / 1200.0);
    // Both branches pass expNegShort a non-negative value; positive cents take the reciprocal of
    // e^-x.
    return x >= 0.0 ? 1.0 / fixedmath::expNegShort(x) : fixedmath::expNegShort(-x);
}

// Band-limiting correction of a unit step at phase 0 (polynomial BLEP).
static double blep(double t, double dt)
{
    // In the step after the wrap the correction rises from -1 to 0, and in the step before it from
    // 0 to 1, which smooths the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator::saw() const
{
    return 2.0 * phase - 1.0 - blep(phase, step);
}

double Oscillator::pulse(double width) const
{
    // shifted is zero where phase equals width, so the second correction smooths the falling edge.
    double shifted = phase + 1.0 - width;
    if (shifted >= 1.0)
        shifted -= 1.0;
    return (phase < width ? 1.0 : -1.0) + blep(phase, step) - blep(shifted, step);
}

void Filter::set(double cutoffHz, double resonance)
{
    double turns = cutoffHz / SAMPLE_RATE * 0.5; // tan(pi f / fs) = tan(turns * 2 pi)
    // The cap keeps tan below its pole at a quarter turn; cutoffs above 0.48 of the sample rate,
    // 21168 Hz, are clamped.
    if (turns > 0.24)
        turns = 0.24;
    g = fixedmath::sinTurnsShort(turns) / fixedmath::cosTurnsShort(turns);
    k = 2.0 - 2.0 * resonance;
    // k is 2 at resonance 0, and this floor keeps the damping above zero as resonance nears or
    // passes 1.
    if (k < 0.05)
        k = 0.05;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

double Filter::process(double input)
{
    const double v3 = input - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = input - k * v1 - v2;
    return low;
}

void OnePole::set(double cutoffHz)
{
    a = 1.0 - fixedmath::expNegShort(2.0 * PI * cutoffHz / SAMPLE_RATE);
}

} // namespace music
