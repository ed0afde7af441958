/*
 * Turns one file's analysis into the record the library stores for its job. A failed analysis
 * keeps only the sample, file, version, time and error. A valid one copies each measurement into
 * its field, leaving optional fields empty where the analysis has no value.
 */
#include "analysis/queue/StoredAnalysis.h"

#include "analysis/AnalysisBytes.h"

#include <cmath>

namespace {

// NaN and the infinities become an empty value, so a loudness or peak that could not be measured
// is stored as absent rather than as a non-number.
std::optional<double> Finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

TStoredAnalysis StoredAnalysisOf(const TAnalysisJob& job, const TSampleAnalysis& analysis) {
    TStoredAnalysis stored;
    stored.Sample = job.Sample;
    stored.File = job.File;
    // Both paths stamp the current analysis version and time, failed records included.
    stored.Version = AnalysisVersion;
    stored.Analysed = QDateTime::currentDateTime();
    if (!analysis.IsValid()) {
        // Kept, so that a file that cannot be read is tried again only once it changes.
        stored.Error = analysis.Error;
        return stored;
    }
    stored.Loop = analysis.Kind == TSampleKind::Loop;
    // A tempo of zero or below means none was found, and the field is left unset.
    if (analysis.Bpm > 0)
        stored.Tempo = analysis.Bpm;
    stored.Beats = analysis.Beats;
    if (analysis.Key.IsValid())
        stored.KeyIndex = analysis.Key.Tonic + (analysis.Key.Minor ? 12 : 0);
    if (analysis.PitchClass >= 0)
        stored.PitchClass = analysis.PitchClass;
    stored.Category = SoundCategoryName(analysis.Category);
    stored.CategoryConfidence = analysis.CategoryConfidence;
    stored.Loudness = Finite(analysis.Lufs);
    stored.LoudnessIsShort = analysis.LoudnessIsShortFallback;
    stored.TruePeak = Finite(analysis.TruePeakDb);
    stored.Fingerprint = analysis.Fingerprint;
    stored.Features = FeaturesToBytes(analysis.Features);
    stored.Thumbnail = analysis.Thumbnail;
    stored.ThumbnailBands = analysis.ThumbnailBands;
    return stored;
}
