#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The file an analysis was made from, as its Sample row described it then. The
// values are handed back unchanged, so that comparing them with the row tells
// exactly whether the file has changed since.
struct TAnalysedFile {
    qint64 Size = 0;
    double Modified = 0; // the row's ModifiedDateTime as stored (a Julian day)
};

// A sample the analysis has yet to do (none stored, or stored for another file
// or by an older analysis).
struct TAnalysisJob {
    SampleId Sample;
    QString Path; // the file's full path
    TAnalysedFile File;
};

// One sample's analysis as the library stores it. Values a sound lacks are
// empty rather than zero, so that a list or a rule can tell "none" from a value.
struct TStoredAnalysis {
    SampleId Sample;
    TAnalysedFile File;
    int Version = 0; // of the analysis that made it
    QString Error;   // why the file could not be analysed; empty when it was
    bool Loop = false;
    std::optional<double> Tempo; // BPM, loops only
    int Beats = 0;
    std::optional<int> KeyIndex;   // tonic 0..11, +12 for minor
    std::optional<int> PitchClass; // 0 = C .. 11 = B
    QString Category;              // "kick", "snare", ...; empty for none
    double CategoryConfidence = 0;
    std::optional<double> Loudness; // LUFS; empty for silence
    bool LoudnessIsShort = false;   // the file is shorter than one gating block
    std::optional<double> TruePeak; // dBTP; empty for silence
    QByteArray Fingerprint;
    QByteArray Features;
    QByteArray Thumbnail;
    QByteArray ThumbnailBands; // written, not read back by Of: the list reads it with the sample
    QDateTime Analysed;
};

// The SampleAnalysis table: results of the content analysis, one row per
// sample. It lives beside the schema's tables (made by a fix-up, not a schema
// version), so a build that knows nothing of it still opens the library; until
// the fix-up has run on a file the table may be missing, which every method
// here takes as "no results".
class TAnalysisTable {
public:
    explicit TAnalysisTable(TSqliteConnection& connection) : FConnection(connection) {}

    static void CreateIfMissing(TSqliteConnection& connection);
    // The thumbnail's band balance came later than the table: a fix-up adds its column.
    static void AddThumbnailBandsIfMissing(TSqliteConnection& connection);
    static bool HasThumbnailBands(TSqliteConnection& connection);
    bool Exists();

    // Samples without a current result: those asked for again first, then the newest.
    std::vector<TAnalysisJob> Pending(int currentVersion);
    int CountPending(int currentVersion);
    // Stores results, each unless its sample has been deleted meanwhile.
    void Write(const std::vector<TStoredAnalysis>& analyses);
    // The stored result, current or not.
    std::optional<TStoredAnalysis> Of(SampleId sample);

    // Asks for these samples to be analysed again, before the others.
    void Requeue(const std::vector<SampleId>& samples);
    // The same for the samples a filter clause over SampleInfoView selects (all
    // when it is empty), in two statements however many samples it selects.
    void RequeueWhere(const QString& whereClause);

    void DeleteOf(SampleId sample);
    void DeleteOfFileType(FileTypeId fileType);
    // Results of samples deleted by a build that knows nothing of them.
    void DeleteOrphans();

private:
    TSqliteConnection& FConnection;
};
