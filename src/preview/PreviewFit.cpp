/*
 * Works out how a sample plays in the song. It sets the loudness gain and peak limiting. Synced
 * loops get a tempo ratio, and REX loops get a render tempo instead. The pitch shift adds the key
 * match to the user's transpose.
 */
#include "preview/PreviewFit.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// A minor key is compared through its relative major, so that A minor and
// C major meet without a shift.
int RelativeMajorTonic(int keyIndex) {
    // Example: A minor is 9 + 12 = 21, which gives (9 + 3) % 12 = 0, the same tonic as C major.
    return (keyIndex % 12 + (keyIndex >= 12 ? 3 : 0)) % 12;
}

int Nearer(int semitones) {
    // Example: 7 becomes 7 - 12 = -5, and -3 becomes 9 and then -3 again, so every shift lands in
    // -5..6.
    const int up = ((semitones % 12) + 12) % 12;
    return up > 6 ? up - 12 : up;
}

} // namespace

bool IsDrumCategory(const QString& category) {
    static const QStringList drums = {QStringLiteral("kick"), QStringLiteral("snare"),
                                      QStringLiteral("rim"),  QStringLiteral("hihat"),
                                      QStringLiteral("tom"),  QStringLiteral("cymbal"),
                                      QStringLiteral("clap"), QStringLiteral("percussion")};
    return drums.contains(category);
}

int KeyShift(int songKey, const TSampleFacts& sample) {
    if (songKey < 0 || IsDrumCategory(sample.Category))
        return 0;
    if (sample.KeyIndex >= 0)
        return Nearer(RelativeMajorTonic(songKey) - RelativeMajorTonic(sample.KeyIndex));
    // A one-shot's note is compared with the song's tonic as written, minor keys included, without
    // the relative-major step.
    if (sample.RootPitch >= 0)
        return Nearer(songKey % 12 - sample.RootPitch);
    return 0;
}

TPreviewFit FitToSong(const TPreviewSettings& settings, const TSampleFacts& sample) {
    TPreviewFit fit;
    TPreviewSettings level = settings;
    if (sample.QuickLevel)
        level.MaxBoostDb = std::min(level.MaxBoostDb, 0.0);
    const TPreviewLevel heard = PreviewLevelFor(level, sample.Level);
    fit.Shaping.LevelGain = GainFactor(heard.GainDb);
    fit.Shaping.LimitPeaks = heard.LimitPeaks;
    if (sample.Rex)
        fit.RexTempo = RexTempoFor(settings);
    else if (settings.Sync && sample.Tempo > 0)
        fit.Shaping.TimeRatio = sample.Tempo / std::clamp(settings.SongTempo, MinSongTempo, MaxSongTempo);
    fit.Semitones = KeyShift(settings.SongKey, sample) + settings.Transpose;
    // Example: 3 semitones scale the pitch by 2^(3/12), about 1.189.
    fit.Shaping.PitchScale = fit.Semitones == 0 ? 1.0 : std::pow(2.0, fit.Semitones / 12.0);
    return fit;
}

std::uint32_t RexTempoFor(const TPreviewSettings& settings) {
    if (!settings.Sync)
        return 0;
    return std::uint32_t(std::llround(std::clamp(settings.SongTempo, MinSongTempo, MaxSongTempo) * 1000));
}
