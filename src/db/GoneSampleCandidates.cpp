/*
 * Lists the recorded samples of one folder, or of a folder and all below it, as full file paths.
 * Each comes with a flag for whether the user has put work into it. One query joins each sample to
 * its Path row, and only the WHERE clause differs between the two cases.
 */
#include "db/GoneSampleCandidates.h"

#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// The file is the folder name followed directly by name and extension, so Path names end in the
// separator.
const QString SelectSql = QStringLiteral("SELECT S.ID, P.Name || S.Name || '.' || S.Extension,\n"
                                         "  S.Rating <> 0 OR S.Comment <> '' OR S.PreviewCount <> 0 OR\n"
                                         "  EXISTS (SELECT 1 FROM SampleTag WHERE SampleID = S.ID) OR\n"
                                         "  EXISTS (SELECT 1 FROM SampleGroupSample WHERE SampleID = S.ID)\n"
                                         "FROM Sample S JOIN Path P ON P.ID = S.PathID\n");

} // namespace

std::vector<TGoneSampleCandidate> SamplesInFolder(TLibraryConnection& db, const QString& folder, bool below) {
    // Folder names are compared exactly, as the scan records them.
    TLibraryStatement select = db.PrepareEx(
        SelectSql + (below
                         ? QStringLiteral("WHERE substr(P.Name, 1, length(:Folder)) = :Folder COLLATE BINARY")
                         : QStringLiteral("WHERE P.Name = :Folder AND P.Name = :Folder COLLATE BINARY")));
    select.BindByName(QStringLiteral("Folder"), folder);
    std::vector<TGoneSampleCandidate> samples;
    while (select.Step() == SQLITE_ROW)
        samples.push_back({select.Column_Int64(0), select.Column_Str16(1), select.Column_Int64(2) != 0});
    return samples;
}
