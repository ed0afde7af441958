#pragma once

#include "db/RowIds.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>

class TSqliteConnection;

// A file as a sample row describes it: its size and modification time as stored.
struct TFileStamp {
    qint64 Size = 0;
    double Modified = 0; // a Julian day, as the Sample row holds it
};

// What earlier duplicate searches learnt about the library's files, so that the
// next one reads and decodes only what changed: each file's content hash, and
// whether two files were found to be one recording, and which files were compared
// with all their candidates. An entry counts while the
// sample rows still describe the files it was made from (size and time). The
// tables live beside the schema's and are made on first use; until then every
// method here takes them as empty.
class TDuplicateChecks {
public:
    explicit TDuplicateChecks(TSqliteConnection& connection) : FConnection(connection) {}

    static void CreateIfMissing(TSqliteConnection& connection);

    QHash<qint64, QByteArray> CurrentHashes();
    // Keyed by the two samples, the lower identifier first.
    QHash<QPair<qint64, qint64>, bool> CurrentVerdicts();

    // The samples an earlier search compared with all their candidates, by the
    // candidate rule of that version.
    QSet<qint64> CurrentSearched(int version);

    void WriteHash(SampleId sample, const TFileStamp& file, const QByteArray& hash);
    void WriteVerdict(SampleId first, const TFileStamp& firstFile, SampleId second,
                      const TFileStamp& secondFile, bool near);
    void WriteSearched(SampleId sample, const TFileStamp& file, int version);

private:
    bool Exists(const char* table);

    TSqliteConnection& FConnection;
};
