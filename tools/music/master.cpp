// The master stage: reverb and echo returns, a slow compressor that evens
// the sections out, a level, a look-ahead limiter that keeps every sample
// below full scale, and the fade at the end.
#include <cmath>
#include <vector>

#include "runtime/demo_times.h"
#include "tools/music/soundtrack.h"

namespace music {
namespace {

// Level of the busy stretch of the piece (RMS, full scale = 1).
constexpr double TARGET_RMS = 0.19;
// No sample goes above this (1.5 dB below full scale), which leaves
// room for the small overshoots of MP3 encoding.
constexpr double CEILING = 0.84;
constexpr long FADE_FROM_MS = 98000;
constexpr long SILENT_FROM_MS = SOUNDTRACK_SILENT_TIME;

// A plain comb-and-allpass room, one set of delay lines a side.
void addReverb(const Stereo &send, std::vector<double> &left, std::vector<double> &right)
{
    static const int combLengths[6] = {1116, 1188, 1277, 1356, 1422, 1491};
    static const int allpassLengths[2] = {556, 441};
    const int spread[2] = {0, 23};
    const size_t frames = send.frames();
    for (int side = 0; side < 2; ++side) {
        std::vector<std::vector<double>> combs, allpasses;
        std::vector<double> damped(6, 0.0);
        for (int c = 0; c < 6; ++c)
            combs.emplace_back(combLengths[c] + spread[side], 0.0);
        for (int a = 0; a < 2; ++a)
            allpasses.emplace_back(allpassLengths[a] + spread[side], 0.0);
        std::vector<size_t> combAt(6, 0), allpassAt(2, 0);
        std::vector<double> &out = side == 0 ? left : right;
        for (size_t i = 0; i < frames; ++i) {
            const double input = 0.012 * (send.left[i] + send.right[i]);
            double sum = 0.0;
            for (int c = 0; c < 6; ++c) {
                std::vector<double> &line = combs[c];
                const double y = line[combAt[c]];
                damped[c] = y * 0.62 + damped[c] * 0.38;
                line[combAt[c]] = input + damped[c] * 0.84;
                if (++combAt[c] == line.size())
                    combAt[c] = 0;
                sum += y;
            }
            for (int a = 0; a < 2; ++a) {
                std::vector<double> &line = allpasses[a];
                const double buffered = line[allpassAt[a]];
                line[allpassAt[a]] = sum + buffered * 0.5;
                sum = buffered - sum;
                if (++allpassAt[a] == line.size())
                    allpassAt[a] = 0;
            }
            out[i] += sum;
        }
    }
}

// Dotted-eighth echo bouncing between the sides, darker on every repeat.
void addEcho(const Stereo &send, std::vector<double> &left, std::vector<double> &right)
{
    const size_t delay = static_cast<size_t>(stepFrame(3) - stepFrame(0));
    const size_t frames = send.frames();
    std::vector<double> lineL(delay, 0.0), lineR(delay, 0.0);
    OnePole toneL, toneR;
    toneL.set(3200.0);
    toneR.set(3200.0);
    size_t at = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double outL = lineL[at], outR = lineR[at];
        lineL[at] = send.left[i] + 0.42 * toneR.process(outR);
        lineR[at] = send.right[i] + 0.42 * toneL.process(outL);
        if (++at == delay)
            at = 0;
        left[i] += 0.55 * outL;
        right[i] += 0.55 * outR;
    }
}

// Slow RMS compressor, 4:1 above the threshold, both sides linked.
void compress(std::vector<double> &left, std::vector<double> &right, double threshold)
{
    const double detect = 1.0 - decayFactor(0.05);
    const double attack = 1.0 - decayFactor(0.01);
    const double release = 1.0 - decayFactor(0.25);
    double meanSquare = 0.0, gain = 1.0;
    for (size_t i = 0; i < left.size(); ++i) {
        const double m = 0.5 * (left[i] * left[i] + right[i] * right[i]);
        meanSquare += detect * (m - meanSquare);
        const double level = std::sqrt(meanSquare);
        double target = 1.0;
        if (level > threshold) {
            const double q = threshold / level;
            const double root = std::sqrt(q);
            target = root * std::sqrt(root); // q^(3/4): a ratio of 4
        }
        gain += (target < gain ? attack : release) * (target - gain);
        left[i] *= gain;
        right[i] *= gain;
    }
}

double rms(const std::vector<double> &left, const std::vector<double> &right, long from, long to)
{
    double sum = 0.0;
    for (long i = from; i < to; ++i)
        sum += left[i] * left[i] + right[i] * right[i];
    return std::sqrt(sum / (2.0 * (to - from)));
}

// Look-ahead limiter: the gain each sample needs, eased in ahead of every
// peak (backward pass) and let go slowly afterwards (forward pass).
void limit(std::vector<double> &left, std::vector<double> &right)
{
    const size_t frames = left.size();
    std::vector<double> gain(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double peak = std::fabs(left[i]) > std::fabs(right[i]) ? std::fabs(left[i])
                                                                      : std::fabs(right[i]);
        gain[i] = peak > CEILING ? CEILING / peak : 1.0;
    }
    const double ease = 1.0 - decayFactor(0.0015);
    for (size_t i = frames - 1; i-- > 0;) {
        const double eased = gain[i + 1] + ease * (1.0 - gain[i + 1]);
        if (eased < gain[i])
            gain[i] = eased;
    }
    const double letGo = 1.0 - decayFactor(0.08);
    for (size_t i = 1; i < frames; ++i) {
        const double released = gain[i - 1] + letGo * (1.0 - gain[i - 1]);
        if (released < gain[i])
            gain[i] = released;
    }
    for (size_t i = 0; i < frames; ++i) {
        left[i] *= gain[i];
        right[i] *= gain[i];
    }
}

int16_t toSample(double x)
{
    double scaled = std::floor(x * 32767.0 + 0.5);
    if (scaled > 32767.0)
        scaled = 32767.0;
    if (scaled < -32767.0)
        scaled = -32767.0;
    return static_cast<int16_t>(scaled);
}

} // namespace

std::vector<int16_t> masterMix(Mix &mix)
{
    const size_t frames = mix.frames();
    std::vector<double> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double duck = mix.duck[i];
        left[i] = mix.dry.left[i] + duck * mix.ducked.left[i];
        right[i] = mix.dry.right[i] + duck * mix.ducked.right[i];
    }
    addReverb(mix.reverb, left, right);
    addEcho(mix.echo, left, right);

    // Block what lies below hearing (and any offset).
    OnePole lowL, lowR;
    lowL.set(22.0);
    lowR.set(22.0);
    for (size_t i = 0; i < frames; ++i) {
        left[i] -= lowL.process(left[i]);
        right[i] -= lowR.process(right[i]);
    }

    const long busyFrom = msToFrame(LINE_RUN_1_START), busyTo = msToFrame(END_LOGO_START);
    compress(left, right, 0.8 * rms(left, right, busyFrom, busyTo));
    const double level = TARGET_RMS / rms(left, right, busyFrom, busyTo);
    for (size_t i = 0; i < frames; ++i) {
        left[i] *= level;
        right[i] *= level;
    }
    limit(left, right);

    // The ending has faded out before the demo closes.
    const long fadeFrom = msToFrame(FADE_FROM_MS), silentFrom = msToFrame(SILENT_FROM_MS);
    std::vector<int16_t> pcm(frames * CHANNELS);
    for (size_t i = 0; i < frames; ++i) {
        double fade = 1.0;
        const long f = static_cast<long>(i);
        if (f >= silentFrom) {
            fade = 0.0;
        } else if (f > fadeFrom) {
            const double x = static_cast<double>(silentFrom - f) / (silentFrom - fadeFrom);
            fade = x * x;
        }
        pcm[2 * i] = toSample(left[i] * fade);
        pcm[2 * i + 1] = toSample(right[i] * fade);
    }
    return pcm;
}

} // namespace music
