#pragma once

#include "db/RowIds.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

class TSqliteConnection;

// One sample with a current analysis, as the duplicate search and "find similar" read it.
struct TAnalysedSample {
    SampleId Sample;
    QString Path; // the file's full path
    QString Extension;
    qint64 FolderID = 0;
    qint64 Size = 0;
    QDateTime Modified;
    double ModifiedDay = 0; // the same as the row stores it (a Julian day)
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    int DurationMs = 0;
    bool Annotated = false; // a rating, comment, tag or group
    QString Category;       // the analysis's guess; empty for none
    QByteArray Fingerprint;
    QByteArray Features; // little-endian 32-bit floats
    QByteArray Thumbnail;
};

// The samples whose analysis read the file as it is now (its size and time) with
// an analysis of version or later, in the order of their identifiers. Samples
// without one, or whose file could not be analysed, are left out.
std::vector<TAnalysedSample> AnalysedSamples(TSqliteConnection& db, int version);
