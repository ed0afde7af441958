#include "duplicates/AlignedCorrelation.h"
#include "analysis/MonoResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A bright hit: white noise dying away over `seconds`, at rate.
std::vector<float> NoiseHit(int rate, double seconds, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0, 0.3f);
    std::vector<float> hit(size_t(seconds * rate));
    for (size_t i = 0; i < hit.size(); ++i)
        hit[i] = noise(random) * float(std::exp(-6.0 * double(i) / rate));
    return hit;
}

TComparableAudio Comparable(std::vector<float> mono, int rate) {
    TDecodedSample sample;
    sample.SampleRate = rate;
    sample.Channels = 1;
    sample.Interleaved = std::move(mono);
    return ComparableAudio(sample);
}

std::vector<float> Delayed(std::vector<float> mono, size_t samples) {
    mono.insert(mono.begin(), samples, 0.0f);
    return mono;
}

std::vector<float> Scaled(std::vector<float> mono, float gain) {
    for (float& x : mono)
        x *= gain;
    return mono;
}

// Copies line up wherever their starts fall: an odd number of samples of silence
// added at twice the analysers' rate moves a copy by half a sample there, where a
// bright sound correlates with itself at 0.7 at the nearest whole lag. Other
// sounds, and a sound that dies away differently, stay apart.
TEST(AlignSounds, CopiesLineUpToPartOfASampleAndOtherSoundsStayApart) {
    const int rate = 2 * AnalysisRate;
    const std::vector<float> hit = NoiseHit(rate, 0.4, 1);
    struct TCase {
        const char* Name;
        std::vector<float> Other;
        int OtherRate;
        bool Copy;
    };
    std::vector<float> slower = NoiseHit(rate, 0.4, 1);
    for (size_t i = 0; i < slower.size(); ++i)
        slower[i] *= float(std::exp(3.0 * double(i) / rate)); // dies away at half the pace
    const TCase cases[] = {
        {"the same", hit, rate, true},
        {"turned down 12 dB", Scaled(hit, 0.25f), rate, true},
        {"4 ms of silence before it", Delayed(hit, 176), rate, true},
        {"an odd number of samples of silence before it", Delayed(hit, 441), rate, true},
        {"at the analysers' rate", ResampleMono(hit, rate), AnalysisRate, true},
        {"another noise", NoiseHit(rate, 0.4, 2), rate, false},
        {"the same noise dying away slower", slower, rate, false},
    };
    const TComparableAudio original = Comparable(hit, rate);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TAlignment alignment = AlignSounds(original, Comparable(c.Other, c.OtherRate));
        if (c.Copy) {
            EXPECT_GT(alignment.Correlation, 0.99);
            EXPECT_GT(alignment.SlopeCorrelation, 0.99);
            EXPECT_LT(alignment.EnvelopeDeviation, 0.5);
        } else {
            EXPECT_TRUE(alignment.Correlation < 0.5 || alignment.EnvelopeDeviation > 3);
        }
    }
}

// Sounds too long to transform whole are still told: a copy with silence before
// it, and a stretch cut from a longer take, which holds half of its sound.
TEST(AlignSounds, LongSoundsAreComparedWhole) {
    std::mt19937 random(4);
    std::normal_distribution<float> noise(0, 0.3f);
    std::vector<float> take(size_t(60 * AnalysisRate)); // a minute, sounding throughout
    for (float& x : take)
        x = noise(random);
    const TComparableAudio original = Comparable(take, AnalysisRate);
    const TAlignment copy = AlignSounds(original, Comparable(Delayed(take, 100), AnalysisRate));
    EXPECT_GT(copy.Correlation, 0.99);
    EXPECT_GT(copy.SlopeCorrelation, 0.99);
    const std::vector<float> firstHalf(take.begin(), take.begin() + std::ptrdiff_t(take.size() / 2));
    EXPECT_LT(AlignSounds(original, Comparable(firstHalf, AnalysisRate)).Correlation, 0.8);
}

// A sound of a few samples is compared like any other, and silence scores nothing.
TEST(AlignSounds, AFewSamplesAndSilence) {
    const std::vector<float> tiny = NoiseHit(AnalysisRate, 0.001, 3);
    const TAlignment same = AlignSounds(Comparable(tiny, AnalysisRate), Comparable(tiny, AnalysisRate));
    EXPECT_NEAR(same.Correlation, 1.0, 1e-4);
    EXPECT_NEAR(same.SlopeCorrelation, 1.0, 1e-4);
    const TAlignment silent =
        AlignSounds(Comparable(tiny, AnalysisRate), Comparable(std::vector<float>(100, 0.0f), AnalysisRate));
    EXPECT_EQ(silent.Correlation, 0);
}

} // namespace
