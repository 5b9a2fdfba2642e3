#include "tools/music/dsp.h"

#include <cmath>

namespace music {

double sinTurns(double x)
{
    x -= std::floor(x); // 0..1
    if (x > 0.5)
        x -= 1.0; // -0.5..0.5
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x; // -0.25..0.25: a quarter turn either way
    const double r = x * (2.0 * PI);
    const double r2 = r * r;
    // Taylor series to r^13: below 1e-9 off over a quarter turn.
    return r * (1.0 - r2 / 6.0 * (1.0 - r2 / 20.0 * (1.0 - r2 / 42.0 * (1.0 - r2 / 72.0 *
               (1.0 - r2 / 110.0 * (1.0 - r2 / 156.0))))));
}

double expNeg(double x)
{
    if (x <= 0.0)
        return 1.0;
    if (x > 80.0)
        return 0.0;
    int halvings = 0;
    while (x > 0.125) {
        x *= 0.5;
        ++halvings;
    }
    // e^x for small x, then squared back up.
    double e = 1.0 + x * (1.0 + x / 2.0 * (1.0 + x / 3.0 * (1.0 + x / 4.0 * (1.0 + x / 5.0 *
               (1.0 + x / 6.0 * (1.0 + x / 7.0))))));
    while (halvings-- > 0)
        e *= e;
    return 1.0 / e;
}

double decayFactor(double seconds)
{
    return expNeg(1.0 / (seconds * SAMPLE_RATE));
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
    return x >= 0.0 ? 1.0 / expNeg(x) : expNeg(-x);
}

// Band-limiting correction of a unit step at phase 0 (polynomial BLEP).
static double blep(double t, double dt)
{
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
    double shifted = phase + 1.0 - width;
    if (shifted >= 1.0)
        shifted -= 1.0;
    return (phase < width ? 1.0 : -1.0) + blep(phase, step) - blep(shifted, step);
}

void Filter::set(double cutoffHz, double resonance)
{
    double turns = cutoffHz / SAMPLE_RATE * 0.5; // tan(pi f / fs) = tan(turns * 2 pi)
    if (turns > 0.24)
        turns = 0.24;
    g = sinTurns(turns) / cosTurns(turns);
    k = 2.0 - 2.0 * resonance;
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
    a = 1.0 - expNeg(2.0 * PI * cutoffHz / SAMPLE_RATE);
}

} // namespace music
