#pragma once

#include "db/RowIds.h"
#include "db/SqliteConnection.h"

#include <QString>
#include <optional>

// What the user set for a sample over the analysis's and the file's values.
// An empty field leaves the value to the file or the analysis.
struct TSampleCorrection {
    std::optional<double> Tempo; // BPM
    std::optional<int> KeyIndex; // tonic 0..11, +12 for minor
    QString Category;            // "kick", "snare", ...

    bool IsEmpty() const { return !Tempo && !KeyIndex && Category.isEmpty(); }
    bool operator==(const TSampleCorrection&) const = default;
};

// The SampleCorrection table: the user's corrections, one row per sample. A table
// of its own (made by a fix-up, like SampleAnalysis) so that analysing a sample
// again, which replaces its SampleAnalysis row, never touches them, and so that a
// build that knows nothing of it still opens the library. Until the fix-up has
// run on a file the table may be missing: reads then find no corrections.
class TCorrectionTable {
public:
    explicit TCorrectionTable(TSqliteConnection& connection) : FConnection(connection) {}

    static void CreateIfMissing(TSqliteConnection& connection);
    bool Exists();

    TSampleCorrection Of(SampleId sample);
    // Stores the correction; an empty one removes the sample's row.
    void Set(SampleId sample, const TSampleCorrection& correction);

    void DeleteOf(SampleId sample);
    void DeleteOfFileType(FileTypeId fileType);
    // Corrections of samples deleted by a build that knows nothing of them.
    void DeleteOrphans();

private:
    TSqliteConnection& FConnection;
};
