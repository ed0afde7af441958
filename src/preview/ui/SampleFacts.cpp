#include "preview/ui/SampleFacts.h"

#include "analysis/DecodedSample.h"
#include "db/SampleCache.h"
#include "db/SampleInfoView.h"
#include "preview/AnalysedFacts.h"

#include <cmath>

namespace {

const QString ReCycleTypeName = QStringLiteral("ReCycle");

} // namespace

TSampleFacts SampleFactsOf(const TSampleData& sample, const TAudioDecoders& decoders,
                           const QString& levelFile) {
    TSampleFacts facts;
    facts.Rex = sample.FileType == ReCycleTypeName;
    facts.Tempo = sample.Bpm;
    // A detected key gives way to the root note the file stores.
    facts.KeyIndex = sample.KeySource == vsUser || sample.RootNote <= 0 ? sample.KeyIndex : -1;
    // As the library ranks them: the user's key, the file's root note, the detected key or note.
    if (sample.KeyIndex >= 0 && sample.KeySource == vsUser)
        facts.RootPitch = sample.KeyIndex % 12;
    else if (sample.RootNote > 0)
        facts.RootPitch = sample.RootNote % 12;
    else if (sample.KeyIndex >= 0)
        facts.RootPitch = sample.KeyIndex % 12;
    else
        facts.RootPitch = sample.PitchClass;
    facts.Category = sample.Category;
    // A REX loop is never analysed: its render, small, is measured whole.
    if (facts.Rex) {
        facts.Level = LevelOf(decoders, levelFile, MaxDecodedSeconds);
    } else if (sample.Analysed) {
        facts.Level =
            HeardLevel(sample.Loudness.value_or(NAN), sample.TruePeak.value_or(NAN), sample.Channels);
    } else {
        facts.Level = LevelOf(decoders, levelFile, QuickLevelSeconds);
        facts.QuickLevel = true;
    }
    return facts;
}
