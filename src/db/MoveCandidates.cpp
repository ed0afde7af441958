#include "db/MoveCandidates.h"

#include "db/AnalysisTable.h"
#include "db/JulianDay.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// A fingerprint counts only while the file is as it was when analysed.
const QString CandidateColumns = QStringLiteral(
    "SELECT S.ID, S.PathID, P.Name, S.Name, S.Extension, S.FileSize, S.ModifiedDateTime,\n"
    "  CASE WHEN A.FileSize = S.FileSize AND A.ModifiedDateTime = S.ModifiedDateTime THEN A.Fingerprint END\n"
    "FROM Sample S\n"
    "JOIN Path P ON P.ID = S.PathID\n"
    "LEFT JOIN SampleAnalysis A ON A.SampleID = S.ID\n");
const QString ByIdentitySql =
    CandidateColumns + QStringLiteral("JOIN SampleFileIdentity I ON I.SampleID = S.ID\n"
                                      "WHERE I.Inode = :Inode AND I.Device = :Device AND S.ID <= :LastID");
// Within half a millisecond: the stored time is a Julian day, a double. The
// range, not a distance, lets the index find the rows, so a pack of
// fixed-length one-shots is not read whole for each of its files.
const QString BySizeAndTimeSql =
    CandidateColumns +
    QStringLiteral("WHERE S.FileSize = :Size\n"
                   "  AND S.ModifiedDateTime > :Modified - :Tolerance\n"
                   "  AND S.ModifiedDateTime < :Modified + :Tolerance AND S.ID <= :LastID");

} // namespace

TMoveCandidates::TMoveCandidates(TLibraryConnection& db) : FDB(db) {}

TMoveCandidates::~TMoveCandidates() = default;

void TMoveCandidates::CreateIfMissing(TSqliteConnection& connection) {
    TAnalysisTable::CreateIfMissing(connection); // the look-ups read its fingerprints
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleFileIdentity (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  Device INTEGER NOT NULL,\n"
                       "  Inode INTEGER NOT NULL);");
    connection.Execute("CREATE INDEX IF NOT EXISTS SampleFileIdentityInode ON SampleFileIdentity (Inode);");
    IndexBySizeAndTime(connection);
}

void TMoveCandidates::IndexBySizeAndTime(TSqliteConnection& connection) {
    connection.Execute(
        "CREATE INDEX IF NOT EXISTS SampleFileSizeModified ON Sample (FileSize, ModifiedDateTime);");
    connection.Execute("DROP INDEX IF EXISTS SampleFileSize;"); // made by earlier builds, now covered
}

// A new row's ID is above every ID the table held before it.
void TMoveCandidates::OnlyRecordedBeforeNow() {
    TLibraryStatement select = FDB.PrepareEx(QStringLiteral("SELECT MAX(ID) FROM Sample"));
    FLastID = select.Step() == SQLITE_ROW ? select.Column_Int64(0) : 0;
}

std::vector<TMoveCandidate> TMoveCandidates::WithIdentity(const TFileIdentity& identity) {
    if (FLastID == 0)
        return {};
    if (!FByIdentity)
        FByIdentity = std::make_unique<TLibraryStatement>(FDB.PrepareEx(ByIdentitySql));
    FByIdentity->Reset();
    FByIdentity->BindByName(QStringLiteral("Inode"), qint64(identity.Inode));
    FByIdentity->BindByName(QStringLiteral("Device"), qint64(identity.Device));
    FByIdentity->BindByName(QStringLiteral("LastID"), FLastID);
    return Collect(*FByIdentity);
}

std::vector<TMoveCandidate> TMoveCandidates::WithSizeAndTime(qint64 size, qint64 modifiedMs) {
    if (FLastID == 0)
        return {};
    if (!FBySizeAndTime)
        FBySizeAndTime = std::make_unique<TLibraryStatement>(FDB.PrepareEx(BySizeAndTimeSql));
    FBySizeAndTime->Reset();
    FBySizeAndTime->BindByName(QStringLiteral("Size"), size);
    FBySizeAndTime->BindByName(QStringLiteral("Modified"), EpochMsecsToJulianDay(modifiedMs));
    FBySizeAndTime->BindByName(QStringLiteral("Tolerance"), 0.5 / 86400000.0);
    FBySizeAndTime->BindByName(QStringLiteral("LastID"), FLastID);
    return Collect(*FBySizeAndTime);
}

std::vector<TMoveCandidate> TMoveCandidates::Collect(TLibraryStatement& select) {
    std::vector<TMoveCandidate> candidates;
    while (select.Step() == SQLITE_ROW) {
        const QString fileName = select.Column_Str16(3) + QLatin1Char('.') + select.Column_Str16(4);
        candidates.push_back({select.Column_Int64(0), select.Column_Int64(1),
                              select.Column_Str16(2) + fileName, fileName, select.Column_Int64(5),
                              select.Column_Double(6), select.Column_Blob(7)});
    }
    select.Reset();
    return candidates;
}
