#pragma once

#include "db/RowIds.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TLibraryConnection;
class TSqliteConnection;

// One sample with a current analysis, as the duplicate search and "find similar" read it.
struct TAnalysedSample {
    SampleId Sample;
    QString Path; // the file's full path
    QString Extension;
    qint64 FolderID = 0;
    qint64 Size = 0;
    double ModifiedDay = 0; // as the row stores it: a Julian day of local time
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    int DurationMs = 0;
    bool Annotated = false; // a rating, comment, tag or group
    QString Category;       // the analysis's guess; empty for none
    QByteArray Fingerprint;
    QByteArray Features; // little-endian 32-bit floats
    QByteArray Thumbnail;
    bool Analysed = true; // false for a sample read without a current analysis: the values above are empty
};

// Whether a read takes the samples without a current analysis too: a duplicate
// search compares those by their bytes alone.
enum class TUnanalysedSamples { Left, Taken };

// The samples whose analysis read the file as it is now (its size and time) with
// an analysis of version or later, in the order of their identifiers. Samples
// without one, or whose file could not be analysed, are left out. The texts that
// repeat from row to row (folders, extensions, categories) are shared, not copied:
// a library of a million samples is read at once.
std::vector<TAnalysedSample> AnalysedSamples(TSqliteConnection& db, int version);

// The identifiers of the samples lie between these two (both included).
struct TSampleIdRange {
    qint64 First = 0;
    qint64 Last = -1; // below First: there are no samples
};
TSampleIdRange SampleIdRange(TSqliteConnection& db);

// The same, of the samples whose identifiers lie in the range: a library read in
// parts at once, on a connection each.
std::vector<TAnalysedSample> AnalysedSamples(TSqliteConnection& db, int version, const TSampleIdRange& ids,
                                             TUnanalysedSamples unanalysed = TUnanalysedSamples::Left);

// All of them, the upper half of the identifiers read at the same time on a second
// connection to the same file: reading a million is most of a duplicate search's
// time, and of the first "find similar".
std::vector<TAnalysedSample>
AnalysedSamplesInHalves(TLibraryConnection& db, int version,
                        TUnanalysedSamples unanalysed = TUnanalysedSamples::Left);
