#pragma once

#include "audio/StreamShaping.h"
#include "core/PreviewSettings.h"
#include "preview/PreviewGain.h"

#include <QString>
#include <cstdint>

// What the preview knows of a sample when it fits it to the song.
struct TSampleFacts {
    double Tempo = 0;   // a loop's tempo in BPM (stored or detected); 0 for a one-shot
    int KeyIndex = -1;  // tonic 0..11, +12 for minor; -1 for none
    int RootPitch = -1; // a note 0..11 (a key's tonic, a root note, a pitch); -1 for none
    QString Category;   // the analysis's or the user's: "kick", "bass", ...
    bool Rex = false;   // a REX loop: rendered at the song's tempo, never stretched
    TLevelFacts Level;
    // The level of the first second only, until the analysis measures the file:
    // the rest may peak higher, so such a level is never raised.
    bool QuickLevel = false;
};

// How one sample plays in the song.
struct TPreviewFit {
    TStreamShaping Shaping;
    int Semitones = 0;
    // The tempo a REX loop is rendered at, thousandths of a BPM; 0 for its own.
    std::uint32_t RexTempo = 0;
};

// Drums play at their own pitch whatever the song's key.
bool IsDrumCategory(const QString& category);
// The shift in semitones (-5..6, the nearer way round) that takes the sample's
// key or root note to the song's key; 0 without either or for drums.
int KeyShift(int songKey, const TSampleFacts& sample);
TPreviewFit FitToSong(const TPreviewSettings& settings, const TSampleFacts& sample);
// The tempo REX loops are rendered at: the song's with Sync on, else 0 (their own).
std::uint32_t RexTempoFor(const TPreviewSettings& settings);
