#pragma once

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

// The highest true peak the preview lets through, in dBTP.
inline constexpr double TruePeakCeilingDb = -1;

// The preview's gain in dB for a sample: it brings the sample to the target
// level, raising it by at most the boost limit (not at all when only turning
// down), and never past the true-peak ceiling. Without a measured loudness, or
// with matching off, the sample plays as it is.
double PreviewGainDb(const TPreviewSettings& settings, const TLevelFacts& level);

// A level in dB as a linear factor.
float GainFactor(double db);
