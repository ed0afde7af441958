#pragma once

#include "db/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <limits>
#include <memory>
#include <vector>

class TLibraryConnection;
class TLibraryStatement;
class TSqliteConnection;

// A recorded sample that a file found elsewhere may be, once moved.
struct TMoveCandidate {
    qint64 ID = 0;
    qint64 PathID = 0;
    QString Path;     // the file where the library last saw it
    QString FileName; // "name.extension"
    qint64 Size = 0;
    double Modified = 0;    // as stored: a Julian day
    QByteArray Fingerprint; // of its audio when analysed, else empty
};

// The library's look-ups for files that moved: by the identity a sample's file
// had when it was last scanned, or by its size and modification time. The
// identities live in a table of their own (SampleFileIdentity, made by a
// fix-up), which older builds leave alone; an identity whose sample is gone is
// never found, for every look-up goes through the Sample row.
class TMoveCandidates {
public:
    explicit TMoveCandidates(TLibraryConnection& db);
    ~TMoveCandidates();
    TMoveCandidates(const TMoveCandidates&) = delete;
    TMoveCandidates& operator=(const TMoveCandidates&) = delete;

    static void CreateIfMissing(TSqliteConnection& connection);
    // Files' sizes and times indexed together: the look-up by both reads only the rows it finds.
    static void IndexBySizeAndTime(TSqliteConnection& connection);

    // From now on, only samples recorded by now are found: a scan's own new
    // samples are where it found them, and a first scan looks nothing up.
    void OnlyRecordedBeforeNow();
    std::vector<TMoveCandidate> WithIdentity(const TFileIdentity& identity);
    std::vector<TMoveCandidate> WithSizeAndTime(qint64 size, qint64 modifiedMs);

private:
    std::vector<TMoveCandidate> Collect(TLibraryStatement& select);

    TLibraryConnection& FDB;
    std::unique_ptr<TLibraryStatement> FByIdentity;
    std::unique_ptr<TLibraryStatement> FBySizeAndTime;
    qint64 FLastID = std::numeric_limits<qint64>::max();
};
