/*
 * Reads and writes three tables that remember earlier duplicate-search work: content hashes,
 * pairwise verdicts, and which samples were searched. Every row carries the file size and
 * Julian-day time its sample had when the row was written. A reader keeps a row only while
 * Unchanged finds those values still equal to the caller's samples. Readers make one pass over a
 * table and answer by position in the samples given, and writers replace any row with the same
 * key.
 */
#include "db/DuplicateChecks.h"

#include "db/RowStatements.h"
#include "db/SamplePositions.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// A row of one of the tables keyed by sample, with the file it was made from and its value.
template <typename Value>
void WriteStamped(TSqliteConnection& connection, const char* table, const char* column, SampleId sample,
                  const TFileStamp& file, const Value& value) {
    // The table and column names are spliced into the text because SQLite binds only values, never
    // identifiers. INSERT OR REPLACE on the SampleID key leaves one row per sample, so the newest
    // stamp and value win.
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

// A file is as it was when its size and time are the ones the sample's row holds now.
bool Unchanged(const TAnalysedSample& sample, const TLibraryStatement& row, int sizeColumn) {
    // The time column must directly follow the size column in the SELECT, as it does at offsets
    // 1–2 and 4–5. The comparison is exact equality, including the double.
    return sample.Size == row.Column_Int64(sizeColumn) &&
           sample.ModifiedDay == row.Column_Double(sizeColumn + 1);
}

} // namespace

void TDuplicateChecks::CreateIfMissing(TSqliteConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleContentHash (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  FileSize INTEGER NOT NULL,\n"
                       "  ModifiedDateTime REAL NOT NULL,\n"
                       "  Hash BLOB NOT NULL);");
    // The primary key on (FirstID, SecondID) allows one verdict per pair; WriteVerdict orders each
    // pair so that this holds.
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleNearVerdict (\n"
                       "  FirstID INTEGER NOT NULL,\n"
                       "  SecondID INTEGER NOT NULL,\n"
                       "  FirstSize INTEGER NOT NULL,\n"
                       "  FirstModified REAL NOT NULL,\n"
                       "  SecondSize INTEGER NOT NULL,\n"
                       "  SecondModified REAL NOT NULL,\n"
                       "  Near BOOLEAN NOT NULL,\n"
                       "  Comparison INTEGER NOT NULL DEFAULT 1,\n"
                       "  PRIMARY KEY (FirstID, SecondID));");
    // CREATE TABLE IF NOT EXISTS leaves an older table without Comparison as it was. The ALTER
    // adds the column, and DEFAULT 1 counts the old rows as made by comparison 1.
    if (!RowStatements::ColumnExists(connection, "SampleNearVerdict", "Comparison"))
        connection.Execute("ALTER TABLE SampleNearVerdict ADD COLUMN Comparison INTEGER NOT NULL DEFAULT 1;");
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleNearSearch (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  FileSize INTEGER NOT NULL,\n"
                       "  ModifiedDateTime REAL NOT NULL,\n"
                       "  Version INTEGER NOT NULL);");
}

// A library that never had a search, or one from before a table was added, reads as having learnt nothing.
bool TDuplicateChecks::Exists(const char* table) {
    // Looks the table up in sqlite_master, so the check runs without touching the table itself.
    TLibraryStatement statement = FConnection.PrepareEx(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.BindByIndex(1, QString::fromLatin1(table));
    // True only when exactly one table of that name is listed.
    return statement.Step() == SQLITE_ROW && statement.Column_Int(0) == 1;
}

std::vector<QByteArray> TDuplicateChecks::CurrentHashes(const std::vector<TAnalysedSample>& samples) {
    std::vector<QByteArray> hashes;
    if (!Exists("SampleContentHash"))
        return hashes;
    // Sized to the samples up front, so a sample with no current hash keeps an empty QByteArray at
    // its own position.
    hashes.resize(samples.size());
    TSamplePositions positions(samples);
    // Rows come in ascending SampleID order, and each is looked up with FindNext. CurrentVerdicts
    // reads rows in no set order and uses Find instead.
    TLibraryStatement s = FConnection.PrepareEx(QStringLiteral(
        "SELECT SampleID, FileSize, ModifiedDateTime, Hash FROM SampleContentHash ORDER BY SampleID"));
    while (s.Step() == SQLITE_ROW) {
        const std::optional<size_t> position = positions.FindNext(s.Column_Int64(0));
        // A row for a sample not asked about, or for a file whose size or time has changed, is
        // passed over.
        if (position && Unchanged(samples[*position], s, 1))
            hashes[*position] = s.Column_Blob(3);
    }
    return hashes;
}

std::vector<TKnownVerdict> TDuplicateChecks::CurrentVerdicts(const std::vector<TAnalysedSample>& samples,
                                                             int comparison) {
    std::vector<TKnownVerdict> verdicts;
    if (!Exists("SampleNearVerdict"))
        return verdicts;
    const TSamplePositions positions(samples);
    // Rows from before comparisons were numbered are of the first.
    const bool numbered = RowStatements::ColumnExists(FConnection, "SampleNearVerdict", "Comparison");
    // A verdict of "near" is kept whatever comparison made it, and "not near" only from this one.
    // Example: with comparison 2, a row with Near 0 and Comparison 1 is dropped, so that pair is
    // compared again, while a row with Near 1 and Comparison 1 is kept. Without the column, "1 =
    // ?" keeps non-near rows only when comparison is 1.
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral(
            "SELECT FirstID, FirstSize, FirstModified, SecondID, SecondSize, SecondModified, Near\n"
            "FROM SampleNearVerdict WHERE Near OR %1 = ?")
            .arg(numbered ? QStringLiteral("Comparison") : QStringLiteral("1")));
    s.BindByIndex(1, comparison);
    while (s.Step() == SQLITE_ROW) {
        const std::optional<size_t> first = positions.Find(s.Column_Int64(0));
        const std::optional<size_t> second = positions.Find(s.Column_Int64(3));
        // Both samples must be among those asked about, and both files unchanged; First and Second
        // are their positions, not their IDs.
        if (first && second && Unchanged(samples[*first], s, 1) && Unchanged(samples[*second], s, 4))
            verdicts.push_back({*first, *second, s.Column_Boolean(6)});
    }
    return verdicts;
}

std::vector<bool> TDuplicateChecks::CurrentSearched(const std::vector<TAnalysedSample>& samples,
                                                    int version) {
    // Every sample starts as unsearched, and the result also stays that way when the table is
    // missing.
    std::vector<bool> searched(samples.size(), false);
    if (!Exists("SampleNearSearch"))
        return searched;
    TSamplePositions positions(samples);
    // Only rows of exactly this version count; rows from another version leave their samples
    // unsearched.
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("SELECT SampleID, FileSize, ModifiedDateTime FROM SampleNearSearch WHERE Version = ?\n"
                       "ORDER BY SampleID"));
    s.BindByIndex(1, version);
    while (s.Step() == SQLITE_ROW) {
        const std::optional<size_t> position = positions.FindNext(s.Column_Int64(0));
        if (position && Unchanged(samples[*position], s, 1))
            searched[*position] = true;
    }
    return searched;
}

void TDuplicateChecks::WriteHash(SampleId sample, const TFileStamp& file, const QByteArray& hash) {
    WriteStamped(FConnection, "SampleContentHash", "Hash", sample, file, hash);
}

void TDuplicateChecks::WriteVerdict(SampleId first, const TFileStamp& firstFile, SampleId second,
                                    const TFileStamp& secondFile, bool near, int comparison) {
    // Swaps the pair, together with its stamps, so that the lower ID is stored first. Example: (9,
    // 4) is stored as (4, 9). After the swap the condition is false, so the call recurses at most
    // once.
    if (second < first) {
        WriteVerdict(second, secondFile, first, firstFile, near, comparison);
        return;
    }
    // Because the pair is ordered, a verdict reported as (a, b) and later as (b, a) replaces the
    // same row.
    TLibraryStatement s = FConnection.PrepareEx(QStringLiteral(
        "INSERT OR REPLACE INTO SampleNearVerdict (FirstID, SecondID, FirstSize, FirstModified, SecondSize,\n"
        "  SecondModified, Near, Comparison) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    s.BindByIndex(1, first);
    s.BindByIndex(2, second);
    s.BindByIndex(3, firstFile.Size);
    s.BindByIndex(4, firstFile.Modified);
    s.BindByIndex(5, secondFile.Size);
    s.BindByIndex(6, secondFile.Modified);
    s.BindByIndex(7, near);
    s.BindByIndex(8, comparison);
    s.StepAndReset();
}

void TDuplicateChecks::WriteSearched(SampleId sample, const TFileStamp& file, int version) {
    WriteStamped(FConnection, "SampleNearSearch", "Version", sample, file, version);
}
