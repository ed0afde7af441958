/*
 * Turns a stored sample analysis into the facts the preview shows, and measures the level of a
 * file's opening directly when needed. Both paths treat sound below SilenceLufs as silent and
 * leave its level empty.
 */
#include "preview/AnalysedFacts.h"

#include "analysis/Loudness.h"
#include "analysis/SampleAnalysis.h"
#include "core/AnalysisTexts.h"
#include "core/ChLog.h"

TSampleFacts SampleFactsOf(const TSampleAnalysis& analysis) {
    TSampleFacts facts;
    if (analysis.Kind == TSampleKind::Loop)
        facts.Tempo = analysis.Bpm;
    if (analysis.Key.IsValid())
        facts.KeyIndex = analysis.Key.Tonic + (analysis.Key.Minor ? 12 : 0);
    // Without a valid key, the root falls back to the detected pitch class.
    facts.RootPitch = analysis.Key.IsValid() ? analysis.Key.Tonic : analysis.PitchClass;
    facts.Category = SoundCategoryName(analysis.Category);
    // Below the absolute gate a sound counts as silent, as the library shows it.
    if (analysis.Lufs >= SilenceLufs)
        facts.Level = HeardLevel(analysis.Lufs, analysis.TruePeakDb, analysis.Channels);
    return facts;
}

TLevelFacts LevelOf(const TAudioDecoders& decoders, const QString& file, double seconds) {
    try {
        const TDecodedSample opening = DecodeOpening(decoders, file, seconds);
        const TLoudness loudness = MeasureLoudness(opening);
        // The negated comparison also treats a NaN loudness as silent.
        if (!(loudness.Lufs >= SilenceLufs))
            return {};
        return HeardLevel(loudness.Lufs, loudness.TruePeakDb, opening.Channels);
    } catch (const Exception& e) {
        Log.SendDebug(QStringLiteral("The preview level of '") + file +
                      QStringLiteral("' could not be measured: ") + e.Message());
        return {};
    }
}
