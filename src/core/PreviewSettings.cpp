/*
 * Reads and writes TPreviewSettings under the [Preview] section of a TRegIniFile. Numbers go
 * through local text helpers, while flags and integers use the store's own readers. Every value
 * read is clamped to its control's range, and a missing or malformed value falls back to the
 * struct's default.
 */
#include "core/PreviewSettings.h"

#include "core/RegIniFile.h"

#include <algorithm>

namespace {

constexpr QLatin1String Section("Preview");
constexpr QLatin1String KeyMatchLoudness("MatchLoudness");
constexpr QLatin1String KeyTargetLufs("TargetLufs");
constexpr QLatin1String KeyMaxBoostDb("MaxBoostDb");
constexpr QLatin1String KeyOnlyTurnDown("OnlyTurnDown");
constexpr QLatin1String KeySync("Sync");
constexpr QLatin1String KeySongTempo("SongTempo");
constexpr QLatin1String KeyStartOnBeat("StartOnBeat");
constexpr QLatin1String KeyFollowLink("FollowLink");
constexpr QLatin1String KeySongKey("SongKey");
constexpr QLatin1String KeyTranspose("Transpose");

// Numbers are written in the C locale's form, so a file moves between locales.
double ReadNumber(const TRegIniFile& store, const QString& key, double fallback) {
    bool ok = false;
    const double value = store.ReadString(Section, key, QString()).toDouble(&ok);
    return ok ? value : fallback;
}

void WriteNumber(TRegIniFile& store, const QString& key, double value) {
    // Ten significant digits are written in %g form, so 120 is written as "120" and -18.5 as
    // "-18.5".
    store.WriteString(Section, key, QString::number(value, 'g', 10));
}

} // namespace

TPreviewSettings ReadPreviewSettings(const TRegIniFile& store) {
    const TPreviewSettings defaults;
    TPreviewSettings s;
    s.MatchLoudness = store.ReadBool(Section, KeyMatchLoudness, defaults.MatchLoudness);
    // A file holding 5 comes back as 0, and -90 comes back as -60.
    s.TargetLufs = std::clamp(ReadNumber(store, KeyTargetLufs, defaults.TargetLufs), -60.0, 0.0);
    s.MaxBoostDb = std::clamp(ReadNumber(store, KeyMaxBoostDb, defaults.MaxBoostDb), 0.0, 40.0);
    s.OnlyTurnDown = store.ReadBool(Section, KeyOnlyTurnDown, defaults.OnlyTurnDown);
    s.Sync = store.ReadBool(Section, KeySync, defaults.Sync);
    s.SongTempo = std::clamp(ReadNumber(store, KeySongTempo, defaults.SongTempo), MinSongTempo, MaxSongTempo);
    s.StartOnBeat = store.ReadBool(Section, KeyStartOnBeat, defaults.StartOnBeat);
    s.FollowLink = store.ReadBool(Section, KeyFollowLink, defaults.FollowLink);
    // Key numbers run from 0 to 23 (twelve tonics, plus 12 for minor), with -1 for none. Anything
    // else is pulled to the nearest end of that range.
    s.SongKey = std::clamp(store.ReadInteger(Section, KeySongKey, defaults.SongKey), -1, 23);
    s.Transpose = std::clamp(store.ReadInteger(Section, KeyTranspose, 0), -MaxTranspose, MaxTranspose);
    return s;
}

// Each write calls the store's Changed, so the file is rewritten once per key unless the caller
// holds a TRegIniFile::TBatch around this call.
void WritePreviewSettings(TRegIniFile& store, const TPreviewSettings& s) {
    store.WriteBool(Section, KeyMatchLoudness, s.MatchLoudness);
    WriteNumber(store, KeyTargetLufs, s.TargetLufs);
    WriteNumber(store, KeyMaxBoostDb, s.MaxBoostDb);
    store.WriteBool(Section, KeyOnlyTurnDown, s.OnlyTurnDown);
    store.WriteBool(Section, KeySync, s.Sync);
    WriteNumber(store, KeySongTempo, s.SongTempo);
    store.WriteBool(Section, KeyStartOnBeat, s.StartOnBeat);
    store.WriteBool(Section, KeyFollowLink, s.FollowLink);
    store.WriteInteger(Section, KeySongKey, s.SongKey);
    store.WriteInteger(Section, KeyTranspose, s.Transpose);
}
