// The soundtrack as a listener meets it: length, level, a beat that sits on
// the demo's grid, cuts on the scene changes, accents on the flashes and a
// clean ending.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/demo_times.h"
#include "tools/music/dsp.h"
#include "tools/music/soundtrack.h"

namespace {

constexpr int RATE = 44100;

long frameAt(double ms)
{
    return static_cast<long>(ms * RATE / 1000.0);
}

class SoundtrackTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pcm_ = new std::vector<int16_t>(music::renderSoundtrack());
        mono_ = new std::vector<double>(pcm_->size() / 2);
        for (size_t i = 0; i < mono_->size(); ++i)
            (*mono_)[i] = ((*pcm_)[2 * i] + (*pcm_)[2 * i + 1]) / 65536.0;
        low_ = new std::vector<double>(filtered(*mono_, 120.0, false));
        high_ = new std::vector<double>(filtered(*mono_, 5000.0, true));
    }
    static void TearDownTestSuite()
    {
        delete pcm_;
        delete mono_;
        delete low_;
        delete high_;
    }

    // A second-order low or high pass (two one-pole stages).
    static std::vector<double> filtered(const std::vector<double> &in, double hz, bool high)
    {
        const double a = 1.0 - std::exp(-2.0 * M_PI * hz / RATE);
        std::vector<double> out(in.size());
        double y1 = 0.0, y2 = 0.0;
        for (size_t i = 0; i < in.size(); ++i) {
            y1 += a * (in[i] - y1);
            y2 += a * (y1 - y2);
            out[i] = high ? in[i] - y2 : y2;
        }
        return out;
    }

    // Mean square of a signal between two demo times.
    static double energy(const std::vector<double> &s, double fromMs, double toMs)
    {
        double sum = 0.0;
        const long from = frameAt(fromMs), to = frameAt(toMs);
        for (long i = from; i < to; ++i)
            sum += s[i] * s[i];
        return sum / (to - from);
    }

    static double rmsDb(double fromMs, double toMs)
    {
        double sum = 0.0;
        const long from = frameAt(fromMs), to = frameAt(toMs);
        for (long i = 2 * from; i < 2 * to; ++i)
            sum += static_cast<double>((*pcm_)[i]) * (*pcm_)[i];
        return 10.0 * std::log10(sum / (2.0 * (to - from)) / (32768.0 * 32768.0));
    }

    static std::vector<int16_t> *pcm_;
    static std::vector<double> *mono_, *low_, *high_;
};

std::vector<int16_t> *SoundtrackTest::pcm_ = nullptr;
std::vector<double> *SoundtrackTest::mono_ = nullptr;
std::vector<double> *SoundtrackTest::low_ = nullptr;
std::vector<double> *SoundtrackTest::high_ = nullptr;

TEST_F(SoundtrackTest, IsOneHundredSecondsOfStereoThatNeverClips)
{
    ASSERT_EQ(pcm_->size(), 2u * 100u * RATE);
    int peak = 0;
    for (int16_t s : *pcm_)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767 * 9 / 10) << "no headroom for the encoder";
    EXPECT_GT(peak, 32767 / 2) << "far too quiet";

    // Not one channel copied to the other: the piece is really stereo.
    long differing = 0;
    for (size_t i = 0; i < pcm_->size(); i += 2)
        differing += (*pcm_)[i] != (*pcm_)[i + 1];
    EXPECT_GT(differing, static_cast<long>(pcm_->size() / 4));
}

TEST_F(SoundtrackTest, RendersTheSameSamplesEveryTime)
{
    EXPECT_TRUE(music::renderSoundtrack() == *pcm_);
}

TEST_F(SoundtrackTest, ScenesAreEquallyLoudAndTheIntroNotMuchQuieter)
{
    // The scenes from the wobbling lines to the fire, up to its darkening.
    const double cuts[] = {LINE_RUN_1_START, LENS_START,      DOUBLE_TUNNEL_START, QUAD_TUNNEL_START,
                           GRID_WARP_START,  FIRE_WARP_START, FIRE_DARK_TIME};
    std::vector<double> levels;
    double mean = 0.0;
    for (int i = 0; i + 1 < 7; ++i) {
        levels.push_back(rmsDb(cuts[i], cuts[i + 1]));
        mean += levels.back() / 6.0;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(levels[i], mean, 1.5) << "scene from " << cuts[i] << " ms";
    EXPECT_GT(rmsDb(0, LINE_RUN_1_START), mean - 4.0);
    EXPECT_LT(mean, -10.0);
    EXPECT_GT(mean, -20.0);
}

TEST_F(SoundtrackTest, KickLandsOnEveryBeatOfTheGrooves)
{
    // Beats fall every 515 ms from 284 ms: the lens's bounces and the
    // fire's flashes share this grid. The first two seconds after a cut
    // carry the cut's boom and are left out.
    struct Stretch {
        double from, to;
    };
    const Stretch grooves[] = {{LINE_RUN_1_START, LENS_START},
                               {LENS_START, DOUBLE_TUNNEL_START},
                               {DOUBLE_TUNNEL_START, QUAD_TUNNEL_START},
                               {QUAD_TUNNEL_START, GRID_WARP_START},
                               {FIRE_WARP_START, FIRE_DARK_TIME}};
    int checked = 0;
    for (const Stretch &groove : grooves) {
        for (int beat = 0; beat < 200; ++beat) {
            const double t = beatTime(beat);
            if (t < groove.from + 2000 || t > groove.to - 100)
                continue;
            EXPECT_GT(energy(*low_, t + 2, t + 30), 2.0 * energy(*low_, t - 40, t - 2))
                << "beat at " << t << " ms";
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(SoundtrackTest, SceneCutsCrashExactlyOnTheCut)
{
    const double cuts[] = {LINE_RUN_1_START,    LENS_START,      DOUBLE_TUNNEL_START,
                           QUAD_TUNNEL_START, GRID_WARP_START, FIRE_WARP_START};
    for (double cut : cuts)
        EXPECT_GT(energy(*high_, cut + 2, cut + 80), 2.0 * energy(*high_, cut - 80, cut - 2))
            << "cut at " << cut << " ms";
    // A snare roll runs into the end logo; its cut is the deep boom.
    EXPECT_GT(energy(*low_, 96622, 96680), 10.0 * energy(*low_, 96470, 96580));
}

TEST_F(SoundtrackTest, FlashesOfTheFireSceneAreAccentedAndTheGrooveStopsBetween)
{
    const double flashes[] = {beatTime(181), beatTime(182), beatTime(183), FIRE_LAST_BEAT_TIME};
    for (double flash : flashes)
        EXPECT_GT(energy(*mono_, flash + 2, flash + 80), 10.0 * energy(*mono_, flash - 150, flash - 40))
            << "flash at " << flash << " ms";
    // The picture darkens on the beat before the first flash: no kick there.
    EXPECT_LT(energy(*low_, 92986, 93040), 0.1 * energy(*low_, 93501, 93555));
}

TEST_F(SoundtrackTest, EndsFadedOutBeforeTheDemoCloses)
{
    for (long i = frameAt(99700); i < frameAt(100000); ++i)
        ASSERT_EQ((*mono_)[i], 0.0) << "frame " << i;
    EXPECT_LT(rmsDb(99200, 99600), rmsDb(96700, 97700) - 20.0);
}

// The building blocks, against the library's own functions. The sines and
// exponentials have a test of their own (tests/tools/fixed_maths_test.cpp).
TEST(SoundtrackDsp, PitchesMatchTheMaths)
{
    const struct {
        int note;
        double hz;
    } pitches[] = {{69, 440.0}, {57, 220.0}, {81, 880.0}, {60, 261.6255653}, {28, 41.2034446}};
    for (const auto &p : pitches)
        EXPECT_NEAR(music::noteFrequency(p.note), p.hz, 1e-6) << p.note;
}

TEST(SoundtrackDsp, FilterPassesBelowItsCutoffAndCutsAbove)
{
    auto gainAt = [](double hz) {
        music::Filter filter;
        filter.set(500.0, 0.0);
        music::Oscillator osc;
        osc.setFrequency(hz);
        double peak = 0.0;
        for (int i = 0; i < RATE; ++i) {
            const double y = filter.process(osc.sine());
            if (i > RATE / 2)
                peak = std::max(peak, std::fabs(y));
            osc.advance();
        }
        return peak;
    };
    EXPECT_NEAR(gainAt(50.0), 1.0, 0.02);
    EXPECT_LT(gainAt(8000.0), 0.01);
}

} // namespace
