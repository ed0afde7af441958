/*
 * Brings a library file up to the fix-ups this build knows. It runs the missing ones from a table
 * of functions, indexed by how many user_version says were made. The fix-ups and the new
 * user_version run in one transaction and commit together. SampleInfoView is made again
 * afterwards, only when at least one fix-up ran.
 */
#include "db/LibraryFixUps.h"

#include "core/FormatText.h"
#include "core/SqlText.h"
#include "db/AnalysisTable.h"
#include "db/CorrectionTable.h"
#include "db/FileSystemTable.h"
#include "db/MoveCandidates.h"
#include "db/SampleInfoView.h"
#include "db/SqliteConnection.h"
#include "db/Transaction.h"

namespace {

void AddAiffExtensions(TSqliteConnection& db) {
    // NOT EXISTS skips an extension any type already has, so the insert is harmless to repeat.
    for (const char* extension : {"aiff", "aifc"}) {
        const QString quoted = QuotedStr(QString::fromLatin1(extension));
        db.Execute16(FormatText(
            QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension)\n"
                           "  SELECT ID, %s FROM FileType WHERE Name = 'AIFF' AND IsCustom = 0\n"
                           "  AND NOT EXISTS (SELECT 1 FROM FileTypeExtension WHERE Extension = %s);"),
            {quoted, quoted}));
    }
}

void MarkRexLoopsForRescan(TSqliteConnection& db) {
    // Only the built-in ReCycle type: a custom type of that name is left alone.
    db.Execute("UPDATE Sample SET ForceRescan = 1\n"
               "WHERE FileTypeID = (SELECT ID FROM FileType WHERE Name = 'ReCycle' AND IsCustom = 0);");
}

// The memberships' key leads with the group: without this a sample's groups are
// found by reading every membership.
void IndexGroupMembersBySample(TSqliteConnection& db) {
    db.Execute("CREATE INDEX IF NOT EXISTS SampleGroupSampleSampleID ON SampleGroupSample (SampleID);");
}

// A fix-up's position is its number minus one, and user_version counts positions, so new fix-ups
// go at the end; moving one would skip or repeat it on files already counted.
void (*const FixUps[LibraryFixUpCount])(TSqliteConnection&) = {&AddAiffExtensions,
                                                               &MarkRexLoopsForRescan,
                                                               &TAnalysisTable::CreateIfMissing,
                                                               &TCorrectionTable::CreateIfMissing,
                                                               &TMoveCandidates::CreateIfMissing,
                                                               &TFileSystemTable::CreateIfMissing,
                                                               &TAnalysisTable::AddThumbnailBandsIfMissing,
                                                               &IndexGroupMembersBySample,
                                                               &TMoveCandidates::IndexBySizeAndTime};

} // namespace

int ApplyLibraryFixUps(TSqliteConnection& db) {
    const int made = db.PragmaValue(QStringLiteral("user_version")).toInt();
    if (made >= LibraryFixUpCount)
        return 0;
    TTransaction transaction(db);
    // Example: user_version 7 runs positions 7 and 8, sets 9 and returns 2.
    for (int fixUp = made; fixUp < LibraryFixUpCount; ++fixUp)
        FixUps[fixUp](db);
    db.Execute16(QStringLiteral("PRAGMA user_version = %1;").arg(LibraryFixUpCount));
    transaction.Commit();
    CreateSampleInfoView(db);
    return LibraryFixUpCount - made;
}
