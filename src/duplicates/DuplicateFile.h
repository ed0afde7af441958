#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One file as the duplicate search sees it: where it is, what its bytes and its
// audio are like, and what the keep suggestion weighs.
struct TDuplicateFile {
    QString Path;
    qint64 Size = 0;
    // The modification time as the library stores it (a Julian day of local time,
    // compared as it is); 0 when unknown.
    double ModifiedDay = 0;
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0; // 0 for formats without a resolution of their own
    double Seconds = 0;
    bool Lossy = false;
    bool Annotated = false; // carries a rating, comment, tag or group

    // From the content analysis; empty when the file has none (not analysed, unreadable).
    QByteArray AudioHash;        // the decoded samples' fingerprint
    std::vector<float> Features; // the standardised category features (one-shots only)
    QByteArray Thumbnail;        // the waveform outline

    bool HasAudio() const { return !AudioHash.isEmpty(); }
};

// Whether a file name's extension names a lossy encoding (MP3, Vorbis, Opus, AAC, WMA).
bool IsLossyExtension(const QString& extension);
