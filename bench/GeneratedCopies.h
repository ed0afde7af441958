#pragma once

#include <QString>

// Copies of each labelled hit of a drums folder (labels.tsv), made in the forms the
// shared pairs hold (another container and depth, MP3, Vorbis, 48 kHz, 6 dB down,
// 25 ms of silence before, mixed down), searched together: how many of each form
// are found beside their original, and whether a group ever holds two different
// hits (the other drums of a kit stand for the hard negatives). Prints a message
// and skips when the folder has no labels.
void ScoreGeneratedCopies(const QString& drumsFolder);
