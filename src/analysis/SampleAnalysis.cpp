/*
 * Converts pitch classes, keys, sample kinds and sound categories to display text, and category
 * names back to TSoundCategory. It works through tables indexed by the numeric values.
 */
#include "analysis/SampleAnalysis.h"

#include <array>

namespace {

const std::array<const char*, 12> PitchClassNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                     "F#", "G",  "G#", "A",  "A#", "B"};

// Entries follow TSoundCategory's order, None first as the empty name; SoundCategoryName indexes
// this table by the enum's value.
const std::array<const char*, 11> CategoryNames = {"",       "kick", "snare",      "rim",  "hihat", "tom",
                                                   "cymbal", "clap", "percussion", "bass", "other"};

} // namespace

QString PitchClassName(int pitchClass) {
    if (pitchClass < 0 || pitchClass >= 12)
        return {};
    return QString::fromLatin1(PitchClassNames[size_t(pitchClass)]);
}

QString MusicalKeyName(const TMusicalKey& key) {
    if (!key.IsValid())
        return {};
    return PitchClassName(key.Tonic) + (key.Minor ? QStringLiteral(" minor") : QStringLiteral(" major"));
}

QString SampleKindName(TSampleKind kind) {
    return kind == TSampleKind::Loop ? QStringLiteral("loop") : QStringLiteral("one-shot");
}

QString SoundCategoryName(TSoundCategory category) {
    return QString::fromLatin1(CategoryNames[size_t(category)]);
}

TSoundCategory SoundCategoryFromName(const QString& name) {
    // Matching is exact and case-sensitive; starting at 1 skips None's empty entry, so any unknown
    // text, empty included, falls through to None.
    for (size_t i = 1; i < CategoryNames.size(); ++i)
        if (name == QLatin1String(CategoryNames[i]))
            return TSoundCategory(i);
    return TSoundCategory::None;
}
