#pragma once

#include "db/AnalysedSamples.h"
#include "db/RowIds.h"

#include <QByteArray>
#include <vector>

class TSqliteConnection;

// A file as a sample row describes it: its size and modification time as stored.
struct TFileStamp {
    qint64 Size = 0;
    double Modified = 0; // a Julian day, as the Sample row holds it
};

// Two files compared: positions into the samples asked about, the lower identifier first.
struct TKnownVerdict {
    size_t First = 0;
    size_t Second = 0;
    bool Near = false;
};

// What earlier duplicate searches learnt about the library's files, so that the
// next one reads and decodes only what changed: each file's content hash, and
// whether two files were found to be one recording, and which files were compared
// with all their candidates. An entry counts while the
// sample rows still describe the files it was made from (size and time). The
// tables live beside the schema's and are made on first use; until then every
// method here takes them as empty.
//
// The readers answer for the samples they are given (AnalysedSamples: their
// sizes and times as the rows hold them now), by position, in one pass over the
// table each: a search reads what it remembers of a million files at once.
class TDuplicateChecks {
public:
    explicit TDuplicateChecks(TSqliteConnection& connection) : FConnection(connection) {}

    static void CreateIfMissing(TSqliteConnection& connection);

    // Each sample's content hash; empty where none was kept of its file as it is.
    std::vector<QByteArray> CurrentHashes(const std::vector<TAnalysedSample>& samples);
    // The comparisons between two of the samples, both files as they are: those
    // that found one recording, and those that found two by this comparison (the
    // number of the way two sounds are compared); an earlier one may have missed
    // a copy that this one finds.
    std::vector<TKnownVerdict> CurrentVerdicts(const std::vector<TAnalysedSample>& samples, int comparison);
    // Whether an earlier search compared each sample's file as it is with all its
    // candidates, by the candidate rule of that version.
    std::vector<bool> CurrentSearched(const std::vector<TAnalysedSample>& samples, int version);

    void WriteHash(SampleId sample, const TFileStamp& file, const QByteArray& hash);
    void WriteVerdict(SampleId first, const TFileStamp& firstFile, SampleId second,
                      const TFileStamp& secondFile, bool near, int comparison);
    void WriteSearched(SampleId sample, const TFileStamp& file, int version);

private:
    bool Exists(const char* table);

    TSqliteConnection& FConnection;
};
