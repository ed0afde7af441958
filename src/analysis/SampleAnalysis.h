#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Whether a sample is one sound or a repeating pattern.
enum class TSampleKind { OneShot, Loop };

// What a one-shot sounds like. None is for loops and files the analysis could not read.
enum class TSoundCategory { None, Kick, Snare, Rim, HiHat, Tom, Cymbal, Clap, Percussion, Bass, Other };

// One of the 24 major and minor keys; Tonic is a pitch class, 0 = C … 11 = B, or -1 for no key.
struct TMusicalKey {
    int Tonic = -1;
    bool Minor = false;

    bool IsValid() const { return Tonic >= 0; }
    bool operator==(const TMusicalKey&) const = default;
};

// "C", "C#", … "B"; empty for -1.
QString PitchClassName(int pitchClass);
// "F# minor", "C major"; empty for no key.
QString MusicalKeyName(const TMusicalKey& key);
// "loop", "one-shot".
QString SampleKindName(TSampleKind kind);
// "kick", "hihat", …; empty for None.
QString SoundCategoryName(TSoundCategory category);
// The category named by SoundCategoryName; None for any other text.
TSoundCategory SoundCategoryFromName(const QString& name);

// Everything the analysis learns from one sample file. Error is empty when the
// file was read; otherwise it says why not and the other fields hold nothing.
struct TSampleAnalysis {
    QString Error;

    // The decoded file.
    int SampleRate = 0;
    int Channels = 0;
    double DurationSeconds = 0;

    TSampleKind Kind = TSampleKind::OneShot;
    double Bpm = 0; // loops only; 0 = no tempo
    int Beats = 0;  // loops only: whole beats in the file at Bpm

    TMusicalKey Key;          // tonal loops and chords
    double KeyConfidence = 0; // 0…1: how far the best key stands above the second
    int PitchClass = -1;      // pitched one-shots: the note's pitch class (root note), -1 = none
    double PitchMidi = 0;     // its MIDI note number, fractional (69 = A4 at 440 Hz)

    TSoundCategory Category = TSoundCategory::None; // one-shots only
    double CategoryConfidence = 0;                  // 0…1

    // Integrated loudness (EBU R128) in LUFS. For a sound shorter than one 400 ms
    // gating block see LoudnessIsShortFallback. -inf for digital silence.
    double Lufs = 0;
    bool LoudnessIsShortFallback = false;
    double TruePeakDb = 0; // dBTP; -inf for digital silence

    // The decoded samples' hash (8 bytes): equal for the same audio at the same
    // rate whatever the container or bit depth (compared at 16 bits).
    QByteArray Fingerprint;
    // The standardised category features, for "find similar".
    std::vector<float> Features;
    // The waveform outline: ThumbnailColumns pairs of (min, max) signed bytes.
    QByteArray Thumbnail;
    // What each of its columns sounds like: ThumbnailColumns bytes of PackBandShares.
    QByteArray ThumbnailBands;

    bool IsValid() const { return Error.isEmpty(); }
};
