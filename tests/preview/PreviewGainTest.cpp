/*
 * Checks PreviewLevelFor, which picks a gain in dB that brings a sample's loudness to a target.
 * The raise is bounded by a maximum boost, and limiting is flagged when the raised true peak would
 * pass a ceiling. It also checks HeardLevel's correction for mono files and GainFactor's
 * conversion from decibels to a linear factor.
 */
#include "preview/PreviewGain.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct TGainCase {
    const char* Name;
    TPreviewSettings Settings;
    TLevelFacts Level;
    double ExpectedDb;
    bool ExpectedLimiting;
};

// Only OnlyTurnDown differs from the defaults, so every other rule below is still in force.
TPreviewSettings OnlyDown() {
    TPreviewSettings settings;
    settings.OnlyTurnDown = true;
    return settings;
}

TPreviewSettings Unmatched() {
    TPreviewSettings settings;
    settings.MatchLoudness = false;
    return settings;
}

TPreviewSettings Target(double lufs, double maxBoost) {
    TPreviewSettings settings;
    settings.TargetLufs = lufs;
    settings.MaxBoostDb = maxBoost;
    return settings;
}

} // namespace

TEST(PreviewGain, BringsSamplesToTheTargetWithinTheBoostLimitAndLimitsWhatWouldPassTheCeiling) {
    // Traced with the defaults: the target is -18 LUFS (-6 gives -12) and the boost stops at 12 dB
    // (-45 gives +12). A peak of -7 raised by 6 reaches -1, which the case names call the ceiling
    // and which is not limited; -4 raised by 6 reaches +2, which is. Target(-14, 3) wants +9 for
    // -23 and gets 3. An absent loudness gives 0 dB whatever the peak.
    const TGainCase cases[] = {
        {"a loud one-shot is turned down", {}, {-6.0, -0.1}, -12, false},
        {"a quiet pad is raised", {}, {-24.0, -14.0}, 6, false},
        {"a very quiet ambience is raised by the limit only", {}, {-45.0, -30.0}, 12, false},
        {"a raise that would pass the ceiling is limited", {}, {-24.0, -4.0}, 6, true},
        {"raised to just the ceiling, nothing to limit", {}, {-24.0, -7.0}, 6, false},
        {"a peak above the ceiling at the target is limited", {}, {-19.0, 2.0}, 1, true},
        {"crackle raised by the limit passes the ceiling", {}, {-38.0, -9.0}, 12, true},
        {"only down leaves a quiet sample alone", OnlyDown(), {-30.0, -10.0}, 0, false},
        {"only down still turns a loud one down", OnlyDown(), {-8.0, -1.5}, -10, false},
        {"an unmeasured sample plays as it is", {}, {std::nullopt, std::nullopt}, 0, false},
        {"a silent sample plays as it is", {}, {std::nullopt, -20.0}, 0, false},
        {"without a true peak only the limit bounds the raise", {}, {-20.0, std::nullopt}, 2, false},
        {"matching off leaves every sample alone", Unmatched(), {-6.0, -0.1}, 0, false},
        {"another target and limit", Target(-14, 3), {-23.0, -12.0}, 3, false},
    };
    for (const TGainCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // GainDb is compared exactly, so the chosen gain must land on these values with no
        // rounding error.
        const TPreviewLevel level = PreviewLevelFor(c.Settings, c.Level);
        EXPECT_DOUBLE_EQ(level.GainDb, c.ExpectedDb);
        EXPECT_EQ(level.LimitPeaks, c.ExpectedLimiting);
    }
}

// A mono file plays on both sides and is heard 3 dB louder than it measures alone.
TEST(PreviewGain, AMonoFileIsHeardOnBothSides) {
    const TLevelFacts mono = HeardLevel(-20, -3, 1);
    // A mono file counts 10·log10(2) ≈ 3.01 dB louder, so -20 reads as -16.99; its peak is
    // unchanged, and stereo is left as measured.
    EXPECT_NEAR(*mono.Lufs, -16.99, 0.01);
    EXPECT_EQ(*mono.TruePeakDb, -3);
    EXPECT_EQ(*HeardLevel(-20, -3, 2).Lufs, -20);
    // An infinite loudness and a NaN peak come back as empty values, which is how the gain code
    // treats a sample as silent or unmeasured.
    const TLevelFacts silent = HeardLevel(-INFINITY, NAN, 2);
    EXPECT_FALSE(silent.Lufs);
    EXPECT_FALSE(silent.TruePeakDb);
}

TEST(PreviewGain, DecibelsBecomeFactors) {
    EXPECT_FLOAT_EQ(GainFactor(0), 1.0f);
    // The factor is 10^(dB/20): -6.0206 dB gives 0.5, and 12 dB gives about 3.981.
    EXPECT_NEAR(GainFactor(-6.0206), 0.5f, 1e-5);
    EXPECT_NEAR(GainFactor(12), 3.98107f, 1e-4);
}
