/*
 * Checks TruePeakLevel against libebur128's true-peak meter, fed the whole decoded file at once.
 * The cases cover mono and stereo, two sample rates and a single sample. The helpers build signals
 * whose peaks fall between samples or lie scattered through the file, so a level that read only
 * sample values, or only part of the file, would differ. Two further tests check that an off-crest
 * sine reads more than 2.5 dB above its sample magnitude, and that silence gives exactly zero.
 */
#include "analysis/TruePeak.h"
#include "AnalysisFixtures.h"

#include <cmath>
#include <ebur128.h>
#include <gtest/gtest.h>
#include <random>

using namespace Fixtures;

namespace {

// libebur128 oversampling the whole file: what TruePeakLevel must equal.
double WholeFileTruePeak(const TDecodedSample& sample) {
    // The meter uses the sample's own channel count and rate, so the 96 kHz case is oversampled
    // from 96 kHz and not from the fixture Rate.
    ebur128_state* meter =
        ebur128_init(unsigned(sample.Channels), unsigned(sample.SampleRate), EBUR128_MODE_TRUE_PEAK);
    // The library takes a frame count here, so Frames() must be frames per channel and not the
    // interleaved length.
    ebur128_add_frames_float(meter, sample.Interleaved.data(), size_t(sample.Frames()));
    // Starting from 0 and keeping the largest per-channel peak means stereo reports the louder
    // channel and silence reports 0.
    double highest = 0;
    for (int channel = 0; channel < sample.Channels; ++channel) {
        double level = 0;
        ebur128_true_peak(meter, unsigned(channel), &level);
        highest = std::max(highest, level);
    }
    ebur128_destroy(&meter);
    return highest;
}

TDecodedSample Decoded(std::vector<float> interleaved, int channels, int rate = Rate) {
    return {rate, channels, std::move(interleaved)};
}

// A sine at a quarter of the rate sampled 45° off its crests: every sample
// lies 3 dB below the true peak.
std::vector<float> OffCrestSine(double seconds, int rate) {
    // size_t truncates the product: 0.5 s at 96000 gives 48000 samples.
    std::vector<float> samples(size_t(seconds * rate));
    // The phase advances π/2 per sample, so samples sit at 45°, 135°, 225° and so on, each of
    // magnitude 0.9·√0.5 ≈ 0.636, while the continuous wave reaches 0.9.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.9 * std::sin(M_PI / 2 * double(i) + M_PI / 4));
    return samples;
}

// Short loud bursts in a quiet noise bed: peaks scattered through the file.
std::vector<float> ScatteredBursts(int channels) {
    // The fixed seed makes the noise, and so both measured levels, the same on every run.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    // One second of audio: Rate frames, each holding channels interleaved values.
    std::vector<float> samples(size_t(Rate * channels), 0.0f);
    for (float& x : samples)
        x = noise(random);
    // Bursts start at frames 1000, 9000, 30000 and 43000 and are scaled by at/43000, so the last
    // one is loudest (0.75). The first is about 0.017, close to the noise. Each of the 40 values
    // goes to channel i % channels, so in stereo a burst alternates between channels. Frame 43039
    // must lie inside Rate frames.
    for (const int at : {1000, 9000, 30000, 43000})
        for (int i = 0; i < 40; ++i)
            samples[size_t((at + i) * channels + i % channels)] = (i % 2 ? 0.7f : -0.75f) * float(at) / 43000;
    return samples;
}

} // namespace

// EXPECT_DOUBLE_EQ allows only 4 ULPs, so TruePeakLevel must reproduce the whole-file meter
// exactly rather than approximate it.
TEST(TruePeak, EqualsOversamplingTheWholeFile) {
    const struct {
        const char* Name;
        TDecodedSample Sample;
    } cases[] = {
        {"off-crest sine", Decoded(OffCrestSine(0.5, Rate), 1)},
        {"off-crest sine at 96 kHz", Decoded(OffCrestSine(0.5, 96000), 1, 96000)},
        {"note", Decoded(Note(MidiHz(45), 1.0), 1)},
        {"noise burst", Decoded(NoiseBurst(0.3), 1)},
        {"scattered bursts, mono", Decoded(ScatteredBursts(1), 1)},
        {"scattered bursts, stereo", Decoded(ScatteredBursts(2), 2)},
        {"one sample", Decoded({0.5f}, 1)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TruePeakLevel(c.Sample), WholeFileTruePeak(c.Sample)) << c.Name;
}

TEST(TruePeak, FindsThePeakBetweenSamples) {
    const double level = TruePeakLevel(Decoded(OffCrestSine(0.5, Rate), 1));
    // The ideal ratio is 20·log10(0.9 / 0.636) ≈ 3.01 dB. Anything above 2.5 shows the crest
    // between samples was found, not the sample magnitude.
    EXPECT_GT(20 * std::log10(level / (0.9 * std::sqrt(0.5))), 2.5);
}

TEST(TruePeak, SilenceHasNone) {
    // 1000 zeros in two channels make 500 frames. The result must be exactly 0.0, not a tiny
    // positive value.
    EXPECT_EQ(TruePeakLevel(Decoded(std::vector<float>(1000, 0.0f), 2)), 0.0);
}
