#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How the content analysis's values read in the list, the navigator, the rules
// and the properties dialog.

constexpr int KeyCount = 24; // key indexes: tonic 0..11 (0 = C) major, +12 for the minor keys

// "C major", "F# minor"; empty for a value outside 0..23.
QString KeyIndexToText(int keyIndex);
// The key index a text names: "C major", "F# minor", or short ("Am", "F#m",
// "Bb", "Ebmin"); flats are read as the sharps below them. -1 for no key.
int KeyIndexFromText(const QString& text);
// A pitch class's note name, "C" .. "B"; empty for a value outside 0..11.
QString PitchClassToText(int pitchClass);
// The Key column: the key, else a one-shot's note; empty for neither.
QString KeyOrNoteText(int keyIndex, int pitchClass);

// The categories as the library stores them ("kick", "hihat", ...), in the order
// the navigator and the editors list them.
const QStringList& SoundCategoryNames();
// "Kick", "Hi-hat", ...; an unknown name as it is.
QString SoundCategoryCaption(const QString& storedName);

// Sounds measured quieter than this are shown as silent.
constexpr double SilenceLufs = -70.0;
// "-14.2"; "silent" for no level or one below SilenceLufs; empty when not measured.
QString LoudnessToText(const std::optional<double>& lufs, bool measured);

// "file", "detected", "yours" for the TValueSource numbers 2, 1, 3; empty otherwise.
QString ValueSourceText(int source);
