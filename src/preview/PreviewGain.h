#pragma once

#include "audio/PeakLimiter.h"
#include "core/PreviewSettings.h"

#include <optional>

// What is known of a sample's level: integrated loudness (or a short sound's
// loudness over its length) and true peak; empty when not measured or silent.
struct TLevelFacts {
    std::optional<double> Lufs;
    std::optional<double> TruePeakDb;
};

// The level a sample is heard at from its measured loudness and true peak (each
// -inf or NaN for none) and its channels: a mono file plays on both sides of the
// output, 3 dB louder than it measures on its own.
TLevelFacts HeardLevel(double lufs, double truePeakDb, int channels);

// How the preview plays a sample's level.
struct TPreviewLevel {
    double GainDb = 0;
    // At that gain its true peak would pass the ceiling (TruePeakCeilingDb): the
    // limiter holds the peaks under it while the level stays where it was brought.
    bool LimitPeaks = false;
};

// The preview's level for a sample: the gain brings the sample to the target
// level, raising it by at most the boost limit (not at all when only turning
// down). Without a measured loudness, or with matching off, the sample plays
// as it is; a gain that would lift its true peak past the ceiling is played
// through the limiter.
TPreviewLevel PreviewLevelFor(const TPreviewSettings& settings, const TLevelFacts& level);

// A level in dB as a linear factor.
float GainFactor(double db);
