#include "db/DuplicateChecks.h"

#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// A row of one of the tables keyed by sample, with the file it was made from and its value.
template <typename Value>
void WriteStamped(TSqliteConnection& connection, const char* table, const char* column, SampleId sample,
                  const TFileStamp& file, const Value& value) {
    TLibraryStatement s = connection.PrepareEx(
        QStringLiteral(
            "INSERT OR REPLACE INTO %1 (SampleID, FileSize, ModifiedDateTime, %2) VALUES (?, ?, ?, ?)")
            .arg(QLatin1String(table), QLatin1String(column)));
    s.BindByIndex(1, sample);
    s.BindByIndex(2, file.Size);
    s.BindByIndex(3, file.Modified);
    s.BindByIndex(4, value);
    s.StepAndReset();
}

} // namespace

void TDuplicateChecks::CreateIfMissing(TSqliteConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleContentHash (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  FileSize INTEGER NOT NULL,\n"
                       "  ModifiedDateTime REAL NOT NULL,\n"
                       "  Hash BLOB NOT NULL);");
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleNearVerdict (\n"
                       "  FirstID INTEGER NOT NULL,\n"
                       "  SecondID INTEGER NOT NULL,\n"
                       "  FirstSize INTEGER NOT NULL,\n"
                       "  FirstModified REAL NOT NULL,\n"
                       "  SecondSize INTEGER NOT NULL,\n"
                       "  SecondModified REAL NOT NULL,\n"
                       "  Near BOOLEAN NOT NULL,\n"
                       "  PRIMARY KEY (FirstID, SecondID));");
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleNearSearch (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  FileSize INTEGER NOT NULL,\n"
                       "  ModifiedDateTime REAL NOT NULL,\n"
                       "  Version INTEGER NOT NULL);");
}

// A library that never had a search, or one from before a table was added, reads as having learnt nothing.
bool TDuplicateChecks::Exists(const char* table) {
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.BindByIndex(1, QString::fromLatin1(table));
    return statement.Step() == SQLITE_ROW && statement.Column_Int(0) == 1;
}

QHash<qint64, QByteArray> TDuplicateChecks::CurrentHashes() {
    QHash<qint64, QByteArray> hashes;
    if (!Exists("SampleContentHash"))
        return hashes;
    TLibraryStatement s = FConnection.PrepareEx(QStringLiteral(
        "SELECT h.SampleID, h.Hash FROM SampleContentHash h JOIN Sample s ON s.ID = h.SampleID\n"
        "WHERE s.FileSize = h.FileSize AND s.ModifiedDateTime = h.ModifiedDateTime"));
    while (s.Step() == SQLITE_ROW)
        hashes.insert(s.Column_Int64(0), s.Column_Blob(1));
    return hashes;
}

QHash<QPair<qint64, qint64>, bool> TDuplicateChecks::CurrentVerdicts() {
    QHash<QPair<qint64, qint64>, bool> verdicts;
    if (!Exists("SampleNearVerdict"))
        return verdicts;
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("SELECT v.FirstID, v.SecondID, v.Near FROM SampleNearVerdict v\n"
                       "JOIN Sample a ON a.ID = v.FirstID JOIN Sample b ON b.ID = v.SecondID\n"
                       "WHERE a.FileSize = v.FirstSize AND a.ModifiedDateTime = v.FirstModified\n"
                       "  AND b.FileSize = v.SecondSize AND b.ModifiedDateTime = v.SecondModified"));
    while (s.Step() == SQLITE_ROW)
        verdicts.insert({s.Column_Int64(0), s.Column_Int64(1)}, s.Column_Boolean(2));
    return verdicts;
}

QSet<qint64> TDuplicateChecks::CurrentSearched(int version) {
    QSet<qint64> searched;
    if (!Exists("SampleNearSearch"))
        return searched;
    TLibraryStatement s = FConnection.PrepareEx(QStringLiteral(
        "SELECT n.SampleID FROM SampleNearSearch n JOIN Sample s ON s.ID = n.SampleID\n"
        "WHERE s.FileSize = n.FileSize AND s.ModifiedDateTime = n.ModifiedDateTime AND n.Version = ?"));
    s.BindByIndex(1, version);
    while (s.Step() == SQLITE_ROW)
        searched.insert(s.Column_Int64(0));
    return searched;
}

void TDuplicateChecks::WriteHash(SampleId sample, const TFileStamp& file, const QByteArray& hash) {
    WriteStamped(FConnection, "SampleContentHash", "Hash", sample, file, hash);
}

void TDuplicateChecks::WriteVerdict(SampleId first, const TFileStamp& firstFile, SampleId second,
                                    const TFileStamp& secondFile, bool near) {
    if (second < first) {
        WriteVerdict(second, secondFile, first, firstFile, near);
        return;
    }
    TLibraryStatement s = FConnection.PrepareEx(QStringLiteral(
        "INSERT OR REPLACE INTO SampleNearVerdict (FirstID, SecondID, FirstSize, FirstModified, SecondSize,\n"
        "  SecondModified, Near) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    s.BindByIndex(1, first);
    s.BindByIndex(2, second);
    s.BindByIndex(3, firstFile.Size);
    s.BindByIndex(4, firstFile.Modified);
    s.BindByIndex(5, secondFile.Size);
    s.BindByIndex(6, secondFile.Modified);
    s.BindByIndex(7, near);
    s.StepAndReset();
}

void TDuplicateChecks::WriteSearched(SampleId sample, const TFileStamp& file, int version) {
    WriteStamped(FConnection, "SampleNearSearch", "Version", sample, file, version);
}
