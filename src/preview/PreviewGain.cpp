/*
 * Turns a measured loudness and true peak into the gain the preview applies, and converts dB
 * values into linear factors.
 */
#include "preview/PreviewGain.h"

#include <algorithm>
#include <cmath>

TPreviewLevel PreviewLevelFor(const TPreviewSettings& settings, const TLevelFacts& level) {
    if (!settings.MatchLoudness || !level.Lufs)
        return {};
    // Example: a target of -14 LUFS, a sample at -20 and a 3 dB boost limit give +3 dB, while a
    // sample at -10 gives -4 dB.
    double gain = std::min(settings.TargetLufs - *level.Lufs, settings.MaxBoostDb);
    if (settings.OnlyTurnDown)
        gain = std::min(gain, 0.0);
    return {gain, level.TruePeakDb && *level.TruePeakDb + gain > TruePeakCeilingDb};
}

TLevelFacts HeardLevel(double lufs, double truePeakDb, int channels) {
    constexpr double DualMonoDb = 3.0103; // two channels of the same power
    TLevelFacts level;
    if (std::isfinite(lufs))
        level.Lufs = lufs + (channels == 1 ? DualMonoDb : 0);
    if (std::isfinite(truePeakDb))
        level.TruePeakDb = truePeakDb;
    return level;
}

float GainFactor(double db) {
    return float(std::pow(10.0, db / 20.0));
}
