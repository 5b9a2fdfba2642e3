/*
 * Renders each drum hit and note by running its oscillators, noise sources and filters frame by
 * frame and adding the result into the Mix buses: dry, ducked, and the reverb and echo sends. Each
 * instrument keeps envelopes that start at 1 and are multiplied by a decayFactor every frame, and
 * fades in with a short linear ramp from attackGain. Notes given a length render that many frames
 * plus a release, during which a tail envelope takes over so they end without a cut. The kick also
 * lowers the shared duck curve, which masterMix applies to the ducked bus. Stereo::add drops
 * frames outside the buffer, so a sound may start before frame 0 or run past the end.
 */
#include "tools/music/instruments.h"

#include <cmath>

#include "tools/music/dsp.h"

namespace music {

// Constant-power law: left² + right² = 1 for positions in -1..1. Position 0 gives about 0.707 on
// each side, +1 gives left 0 and right 1, and -0.25 gives about 0.79 left and 0.61 right.
Pan::Pan(double position)
{
    left = std::sqrt(0.5 * (1.0 - position));
    right = std::sqrt(0.5 * (1.0 + position));
}

// Converts seconds to a frame count, truncating toward zero.
static long seconds(double s)
{
    return static_cast<long>(s * SAMPLE_RATE);
}

// Linear attack over `attack` frames, then 1.
static double attackGain(long i, long attack)
{
    // At i = 0 the gain is 0, and with attack 40 it reaches 0.5 at frame 20. An attack of 0 or
    // less never enters the ramp, so there is no division by zero and the gain is 1 from the first
    // frame.
    return i < attack ? static_cast<double>(i) / attack : 1.0;
}

void kick(Mix &mix, long at, double velocity)
{
    const long length = seconds(0.42);
    Oscillator body;
    // Seeding the click from the start frame makes each kick's click repeat exactly on every
    // render while differing from hit to hit.
    Noise click(static_cast<uint32_t>(at));
    double pitchEnv = 1.0, fastEnv = 1.0, amp = 1.0, clickEnv = 1.0;
    const double pitchDecay = decayFactor(0.032), fastDecay = decayFactor(0.004);
    const double ampDecay = decayFactor(0.16), clickDecay = decayFactor(0.0015);
    for (long i = 0; i < length; ++i) {
        // Pitch starts at 46 + 105 + 260 = 411 Hz; the fast term is gone within a few
        // milliseconds, the slower one gives the longer drop, and both settle toward the 46 Hz
        // body.
        body.setFrequency(46.0 + 105.0 * pitchEnv + 260.0 * fastEnv);
        double s = body.sine() * amp * attackGain(i, 40);
        // Only the body is soft-clipped; the click is added after the clip, so its noise is not
        // saturated, and it has the shortest decay of all four envelopes.
        s = softClip(1.6 * s) + 0.25 * click.next() * clickEnv;
        s *= velocity;
        // The kick goes to the dry bus in mono, so it is not dipped by its own duck curve.
        mix.dry.add(at + i, s, s);
        body.advance();
        pitchEnv *= pitchDecay;
        fastEnv *= fastDecay;
        amp *= ampDecay;
        clickEnv *= clickDecay;
    }
    // Everything on the ducked bus dips under the kick and swells back.
    const long duckLength = seconds(0.3);
    // The dip depth scales with velocity (0.55 at velocity 1) and shrinks by recover each frame,
    // so the ducked bus swells back.
    double dip = 0.55 * velocity;
    const double recover = decayFactor(0.07);
    for (long i = 0; i < duckLength; ++i) {
        const long f = at + i;
        // The duck curve is a plain vector rather than a Stereo, so bounds are checked here; the
        // loop ends at the first frame outside it.
        if (f < 0 || static_cast<size_t>(f) >= mix.frames())
            break;
        // The dip is ramped in over 120 frames instead of applied at once, so the ducked bus does
        // not jump at the kick's start.
        const double g = 1.0 - dip * attackGain(i, 120);
        // The gain is only ever lowered, so overlapping kicks keep the deeper of their dips
        // instead of multiplying them together.
        if (g < mix.duck[f])
            mix.duck[f] = static_cast<float>(g);
        dip *= recover;
    }
}

void snare(Mix &mix, long at, double velocity, uint32_t seed)
{
    const long length = seconds(0.32);
    Oscillator toneA, toneB;
    Noise noise(seed);
    Filter band, high;
    // Both filters read the same noise sample: a band around 2600 Hz and a high pass from 900 Hz,
    // mixed together as the rattle.
    band.set(2600.0, 0.3);
    high.set(900.0, 0.0);
    double toneEnv = 1.0, noiseEnv = 1.0, pitch = 1.0;
    const double toneDecay = decayFactor(0.045), noiseDecay = decayFactor(0.085);
    const double pitchDecay = decayFactor(0.02);
    const Pan pan(0.08);
    for (long i = 0; i < length; ++i) {
        // Both tones start 35% and 20% higher and glide down to 182 and 331 Hz as pitch decays.
        toneA.setFrequency(182.0 * (1.0 + 0.35 * pitch));
        toneB.setFrequency(331.0 * (1.0 + 0.2 * pitch));
        const double tone = (0.7 * toneA.sine() + 0.35 * toneB.sine()) * toneEnv;
        const double n = noise.next();
        // process updates each filter's state; the band and high members read below are its
        // outputs for this sample.
        band.process(n);
        high.process(n);
        const double rattle = (0.9 * band.band + 0.45 * high.high) * noiseEnv;
        const double s = softClip(1.3 * (0.8 * tone + rattle)) * velocity * attackGain(i, 30);
        mix.dry.add(at + i, s * pan.left, s * pan.right);
        // The reverb send is mono at 0.35, ignoring the slight pan of the dry signal.
        mix.reverb.add(at + i, 0.35 * s, 0.35 * s);
        toneA.advance();
        toneB.advance();
        toneEnv *= toneDecay;
        noiseEnv *= noiseDecay;
        pitch *= pitchDecay;
    }
}

void hat(Mix &mix, long at, double velocity, bool open, uint32_t seed)
{
    // Open hats ring five times longer than closed ones and decay about seven times slower.
    const long length = seconds(open ? 0.45 : 0.09);
    Noise noise(seed);
    Filter high, band;
    high.set(7500.0, 0.2);
    band.set(10500.0, 0.5);
    double env = 1.0;
    const double decay = decayFactor(open ? 0.11 : 0.016);
    // Open hats sit left of centre and closed hats right, so the two alternate across the field.
    const Pan pan(open ? -0.25 : 0.3);
    for (long i = 0; i < length; ++i) {
        const double n = noise.next();
        high.process(n);
        band.process(n);
        const double s = (0.7 * high.high + 0.5 * band.band) * env * velocity * attackGain(i, 20);
        mix.dry.add(at + i, s * pan.left, s * pan.right);
        env *= decay;
    }
}

void crash(Mix &mix, long at, double velocity, uint32_t seed)
{
    const long length = seconds(2.6);
    // Offsetting the right seed gives the sides independent noise, which makes the crash wide.
    Noise noiseL(seed), noiseR(seed + 977u);
    Filter highL, highR, shine;
    highL.set(4200.0, 0.1);
    highR.set(4200.0, 0.1);
    shine.set(8200.0, 0.55);
    double env = 1.0, body = 1.0;
    const double decay = decayFactor(0.55), bodyDecay = decayFactor(0.06);
    for (long i = 0; i < length; ++i) {
        const double nl = noiseL.next(), nr = noiseR.next();
        highL.process(nl);
        highR.process(nr);
        // The shine band is fed the mid signal and added to both sides, so that part of the crash
        // stays centred.
        shine.process(0.5 * (nl + nr));
        // The body term boosts the start: the multiplier on env begins at 1.35 and settles toward
        // 0.75 as body decays.
        const double e = env * (0.75 + 0.6 * body) * velocity * attackGain(i, 25);
        const double l = (0.5 * highL.high + 0.3 * shine.band) * e;
        const double r = (0.5 * highR.high + 0.3 * shine.band) * e;
        mix.dry.add(at + i, l, r);
        mix.reverb.add(at + i, 0.25 * l, 0.25 * r);
        env *= decay;
        body *= bodyDecay;
    }
}

void boom(Mix &mix, long at, double velocity)
{
    const long length = seconds(1.6);
    Oscillator osc;
    double amp = 1.0, pitch = 1.0;
    const double ampDecay = decayFactor(0.45), pitchDecay = decayFactor(0.25);
    for (long i = 0; i < length; ++i) {
        // Starts at 74 Hz and falls toward 34 Hz.
        osc.setFrequency(34.0 + 40.0 * pitch);
        const double s = softClip(1.4 * osc.sine()) * amp * velocity * attackGain(i, 60);
        mix.dry.add(at + i, s, s);
        osc.advance();
        amp *= ampDecay;
        pitch *= pitchDecay;
    }
}

void riser(Mix &mix, long from, long to, double velocity, uint32_t seed)
{
    const long length = to - from;
    // A zero or negative span renders nothing.
    if (length <= 0)
        return;
    Noise noiseL(seed), noiseR(seed + 131u);
    Filter sweepL, sweepR;
    for (long i = 0; i < length; ++i) {
        const double x = static_cast<double>(i) / length; // 0..1
        // The filters are set only once per 16 frames, so the cutoff rises in small steps, with
        // the square of progress, from 250 Hz toward 7250 Hz; the right side runs 4% higher to
        // keep the sides apart.
        if ((i & 15) == 0) {
            const double cutoff = 250.0 + 7000.0 * x * x;
            sweepL.set(cutoff, 0.6);
            sweepR.set(cutoff * 1.04, 0.6);
        }
        sweepL.process(noiseL.next());
        sweepR.process(noiseR.next());
        // Gain grows with the square of progress, so the riser is silent at from and loudest just
        // before to; halfway through it is at a quarter of velocity.
        const double g = velocity * x * x;
        mix.dry.add(from + i, sweepL.band * g, sweepR.band * g);
        mix.reverb.add(from + i, 0.3 * sweepL.band * g, 0.3 * sweepR.band * g);
    }
}

void bassNote(Mix &mix, long at, long length, int note, double velocity, double brightness)
{
    const long release = seconds(0.03);
    Oscillator saw, sub;
    const double hz = noteFrequency(note);
    saw.setFrequency(hz);
    sub.setFrequency(hz * 0.5);
    Filter filter;
    double env = 1.0, tail = 1.0;
    const double envDecay = decayFactor(0.11), tailDecay = decayFactor(0.01);
    // Renders length + release frames; the tail only starts falling once i reaches length.
    for (long i = 0; i < length + release; ++i) {
        if ((i & 7) == 0)
            filter.set(140.0 + brightness * (300.0 + 1500.0 * env), 0.55);
        const double raw = 0.8 * saw.saw() + 0.5 * saw.pulse(0.5);
        // The sub an octave down bypasses the filter and is added after it.
        double s = filter.process(raw) + 0.45 * sub.sine();
        if (i >= length)
            tail *= tailDecay;
        s = softClip(1.2 * s) * velocity * tail * attackGain(i, 60);
        // Bass goes to the ducked bus, so every kick pumps it.
        mix.ducked.add(at + i, s, s);
        saw.advance();
        sub.advance();
        env *= envDecay;
    }
}

void bassGlide(Mix &mix, long at, long length, int fromNote, int toNote, double velocity)
{
    Oscillator saw;
    Filter filter;
    const double fromHz = noteFrequency(fromNote), toHz = noteFrequency(toNote);
    double amp = 1.0;
    // The amplitude time constant is 40% of the glide's duration, so longer glides also fade more
    // slowly.
    const double ampDecay = decayFactor(length / static_cast<double>(SAMPLE_RATE) * 0.4);
    for (long i = 0; i < length; ++i) {
        const double x = static_cast<double>(i) / length;
        // x(2 − x) eases out: the pitch moves fastest at the start and nears toHz as x approaches
        // 1; at x = 0.5 it is already 75% of the way there.
        saw.setFrequency(fromHz + (toHz - fromHz) * x * (2.0 - x));
        if ((i & 7) == 0)
            filter.set(900.0 - 700.0 * x, 0.5);
        const double s = softClip(1.5 * filter.process(saw.saw())) * amp * velocity *
                         attackGain(i, 60);
        mix.dry.add(at + i, s, s);
        mix.reverb.add(at + i, 0.2 * s, 0.2 * s);
        saw.advance();
        amp *= ampDecay;
    }
}

void padChord(Mix &mix, long at, long length, const int *notes, int count, double cutoff,
              double level, uint32_t seed)
{
    const long attack = seconds(0.09);
    const long release = seconds(0.5);
    // One noise stream serves the whole chord, so each note draws its own three start phases in
    // turn.
    Noise phases(seed);
    for (int n = 0; n < count; ++n) {
        const double hz = noteFrequency(notes[n]);
        // Three detuned saws: one each side and one in the middle.
        Oscillator left, middle, right;
        left.setFrequency(hz * centsRatio(-9.0));
        middle.setFrequency(hz);
        right.setFrequency(hz * centsRatio(8.0));
        // Random start phases keep the three saws of a note from starting together.
        left.phase = 0.5 + 0.5 * phases.next();
        middle.phase = 0.5 + 0.5 * phases.next();
        right.phase = 0.5 + 0.5 * phases.next();
        Filter filterL, filterR;
        filterL.set(cutoff, 0.15);
        filterR.set(cutoff, 0.15);
        double tail = 1.0;
        const double tailDecay = decayFactor(0.16);
        for (long i = 0; i < length + release; ++i) {
            if (i >= length)
                tail *= tailDecay;
            const double g = level * tail * attackGain(i, attack);
            // The middle saw is mixed into both sides at 0.6, so it stays centred while the -9 and
            // +8 cent saws take one side each.
            const double m = middle.saw();
            const double l = filterL.process(left.saw() + 0.6 * m);
            const double r = filterR.process(right.saw() + 0.6 * m);
            // Pads go to the ducked bus, so the kick pumps them as well.
            mix.ducked.add(at + i, l * g, r * g);
            mix.reverb.add(at + i, 0.3 * l * g, 0.3 * r * g);
            left.advance();
            middle.advance();
            right.advance();
        }
    }
}

void arpNote(Mix &mix, long at, long length, int note, double velocity, double cutoff, double pan)
{
    const long release = seconds(0.02);
    Oscillator osc;
    osc.setFrequency(noteFrequency(note));
    Filter filter;
    double env = 1.0, tail = 1.0;
    const double decay = decayFactor(0.075), tailDecay = decayFactor(0.006);
    const Pan p(pan);
    for (long i = 0; i < length + release; ++i) {
        if ((i & 7) == 0)
            filter.set(cutoff * (0.5 + 0.9 * env), 0.35);
        if (i >= length)
            tail *= tailDecay;
        const double raw = osc.pulse(0.3) + 0.4 * osc.saw();
        // The level never falls below a quarter of its start, so a held note keeps sounding until
        // its tail.
        const double s = filter.process(raw) * (0.25 + 0.75 * env) * tail * velocity *
                         attackGain(i, 30);
        mix.ducked.add(at + i, s * p.left, s * p.right);
        // The echo send swaps the sides, so each echo answers from the opposite side of the note.
        mix.echo.add(at + i, 0.5 * s * p.right, 0.5 * s * p.left);
        osc.advance();
        env *= decay;
    }
}

void leadNote(Mix &mix, long at, long length, int note, double velocity, double brightness)
{
    const long release = seconds(0.12);
    const double hz = noteFrequency(note);
    Oscillator a, b, sub;
    const double detuneA = centsRatio(-6.0), detuneB = centsRatio(6.0);
    Oscillator vibrato;
    vibrato.setFrequency(5.6);
    Filter filter;
    double env = 1.0, tail = 1.0;
    const double envDecay = decayFactor(0.18), tailDecay = decayFactor(0.045);
    const long vibratoDelay = seconds(0.16);
    for (long i = 0; i < length + release; ++i) {
        // Vibrato fades in on held notes.
        double depth = 0.0;
        // Vibrato starts after 0.16 s and its depth ramps over the next 0.25 s to 0.55% of pitch,
        // so short notes stay steady.
        if (i > vibratoDelay)
            depth = 0.0055 * attackGain(i - vibratoDelay, seconds(0.25));
        // The same bend drives all three oscillators, so the detuned pair and the sub move
        // together.
        const double bend = 1.0 + depth * vibrato.sine();
        a.setFrequency(hz * detuneA * bend);
        b.setFrequency(hz * detuneB * bend);
        sub.setFrequency(hz * 0.5 * bend);
        if ((i & 7) == 0)
            filter.set(brightness * (1400.0 + 3200.0 * env), 0.3);
        if (i >= length)
            tail *= tailDecay;
        const double raw = a.saw() + b.saw() + 0.5 * sub.pulse(0.5);
        const double s = filter.process(raw) * (0.75 + 0.25 * env) * tail * velocity *
                         attackGain(i, 120);
        mix.dry.add(at + i, s, s);
        mix.echo.add(at + i, 0.45 * s, 0.45 * s);
        mix.reverb.add(at + i, 0.25 * s, 0.25 * s);
        a.advance();
        b.advance();
        sub.advance();
        vibrato.advance();
        env *= envDecay;
    }
}

void fluteNote(Mix &mix, long at, long length, int note, double velocity)
{
    const long attack = seconds(0.06);
    const long release = seconds(0.2);
    Oscillator osc, vibrato;
    vibrato.setFrequency(5.0);
    // Breath noise is seeded by the start frame, so it is the same on every render.
    Noise breath(static_cast<uint32_t>(at));
    Filter breathBand;
    const double hz = noteFrequency(note);
    // The breath band sits at twice the note's frequency.
    breathBand.set(hz * 2.0, 0.4);
    double tail = 1.0;
    const double tailDecay = decayFactor(0.07);
    for (long i = 0; i < length + release; ++i) {
        // Unlike the lead, vibrato depth ramps from the note's start, reaching 0.4% of pitch after
        // 0.4 s.
        const double depth = 0.004 * attackGain(i, seconds(0.4));
        osc.setFrequency(hz * (1.0 + depth * vibrato.sine()));
        if (i >= length)
            tail *= tailDecay;
        breathBand.process(breath.next());
        // The third term uses the oscillator's own phase doubled, so it stays locked to the tone
        // as the vibrato bends it.
        const double tone = osc.sine() + 0.25 * osc.triangle() + 0.12 * fixedmath::sinTurnsShort(2.0 * osc.phase);
        const double s = (tone + 0.3 * breathBand.band) * tail * velocity * attackGain(i, attack);
        mix.dry.add(at + i, s, s);
        mix.echo.add(at + i, 0.5 * s, 0.5 * s);
        mix.reverb.add(at + i, 0.45 * s, 0.45 * s);
        osc.advance();
        vibrato.advance();
    }
}

void bellNote(Mix &mix, long at, int note, double velocity, double pan)
{
    const long length = seconds(2.4);
    Oscillator carrier, modulator;
    const double hz = noteFrequency(note);
    carrier.setFrequency(hz);
    // A modulator at 3.5 times the carrier is a non-integer ratio, which gives the inharmonic
    // partials of a bell.
    modulator.setFrequency(hz * 3.5);
    double amp = 1.0, index = 1.0;
    const double ampDecay = decayFactor(0.7), indexDecay = decayFactor(0.25);
    const Pan p(pan);
    for (long i = 0; i < length; ++i) {
        // The carrier oscillator supplies only phase; the modulator offsets it before the sine is
        // taken, and because index decays faster than amp the tone grows purer as it rings.
        const double s = fixedmath::sinTurnsShort(carrier.phase + 0.35 * index * modulator.sine()) * amp *
                         velocity * attackGain(i, 40);
        mix.dry.add(at + i, s * p.left, s * p.right);
        mix.reverb.add(at + i, 0.4 * s * p.left, 0.4 * s * p.right);
        // The echo send swaps the sides, as in arpNote.
        mix.echo.add(at + i, 0.3 * s * p.right, 0.3 * s * p.left);
        carrier.advance();
        modulator.advance();
        amp *= ampDecay;
        index *= indexDecay;
    }
}

void stab(Mix &mix, long at, const int *notes, int count, double velocity)
{
    const long length = seconds(0.5);
    for (int n = 0; n < count; ++n) {
        Oscillator a, b;
        const double hz = noteFrequency(notes[n]);
        a.setFrequency(hz * centsRatio(-10.0));
        b.setFrequency(hz * centsRatio(10.0));
        Filter filter;
        double env = 1.0;
        const double decay = decayFactor(0.14);
        for (long i = 0; i < length; ++i) {
            if ((i & 7) == 0)
                filter.set(600.0 + 6000.0 * env, 0.2);
            const double l = filter.process(a.saw() + 0.5 * b.saw());
            const double s = l * env * velocity * attackGain(i, 30);
            mix.dry.add(at + i, s, s);
            mix.reverb.add(at + i, 0.5 * s, 0.5 * s);
            a.advance();
            b.advance();
            env *= decay;
        }
    }
}

} // namespace music
