#pragma once

class TRegIniFile;

// How the preview fits a sample to the song: its level, tempo and key. Kept in
// the settings file's [Preview] section.
struct TPreviewSettings {
    // Loudness matching: each sample is brought to TargetLufs, raised by at most
    // MaxBoostDb, or only turned down when OnlyTurnDown is set.
    bool MatchLoudness = true;
    double TargetLufs = -18;
    double MaxBoostDb = 12;
    bool OnlyTurnDown = false;
    // Tempo sync: loops play at SongTempo (BPM) while Sync is on.
    bool Sync = false;
    double SongTempo = 120;
    // With Sync on, a loop starts on the next beat of the loops before it.
    bool StartOnBeat = false;
    // The song's tempo and beat come from an Ableton Link session on the local
    // network (a DAW's), while this is on.
    bool FollowLink = false;
    // Key shift: SongKey as the analysis numbers keys (tonic 0..11, +12 for
    // minor), -1 for none; Transpose in semitones on top of it.
    int SongKey = -1;
    int Transpose = 0;
};

inline constexpr double MinSongTempo = 20;
inline constexpr double MaxSongTempo = 999;
inline constexpr int MaxTranspose = 12;

// Out-of-range values in the file come back clamped to what the controls offer.
TPreviewSettings ReadPreviewSettings(const TRegIniFile& store);
void WritePreviewSettings(TRegIniFile& store, const TPreviewSettings& settings);
