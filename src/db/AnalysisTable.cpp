/*
 * Stores and queries the SampleAnalysis table, one row per sample keyed by SampleID. A row is
 * pending when it is missing, or when the file's size or time or the analysis version no longer
 * match, and Pending and CountPending share that test through PendingFrom. Write inserts or
 * replaces rows for samples that still exist, while Requeue and RequeueWhere set Version 0 to
 * force another analysis and keep the stored values. Most queries first check that the table
 * exists and give empty results when it does not; Write and the Delete methods do not.
 */
#include "db/AnalysisTable.h"

#include "db/RowStatements.h"

#include <sqlite3.h>

namespace {

// A result is current while the sample's file is the one analysed and the
// analysis that made it is not older than ours.
const QString PendingFrom =
    QStringLiteral("FROM Sample s\n"
                   "JOIN Path p ON p.ID = s.PathID\n"
                   "LEFT JOIN SampleAnalysis a ON a.SampleID = s.ID\n"
                   "WHERE a.SampleID IS NULL OR a.FileSize <> s.FileSize\n"
                   "  OR a.ModifiedDateTime <> s.ModifiedDateTime OR a.Version < :Version\n");

// WHERE EXISTS makes the insert write nothing for a sample no longer in Sample; OR REPLACE
// overwrites an older row with the same SampleID.
const QString WriteSql = QStringLiteral(
    "INSERT OR REPLACE INTO SampleAnalysis (SampleID, FileSize, ModifiedDateTime, Version, Error, Kind,\n"
    "  Tempo, Beats, KeyIndex, PitchClass, Category, CategoryConfidence, Loudness, LoudnessIsShort,\n"
    "  TruePeak, Fingerprint, Features, Thumbnail, ThumbnailBands, AnalysedDateTime)\n"
    "SELECT :SampleID, :FileSize, :ModifiedDateTime, :Version, :Error, :Kind, :Tempo, :Beats,\n"
    "  :KeyIndex, :PitchClass, :Category, :CategoryConfidence, :Loudness, :LoudnessIsShort, :TruePeak,\n"
    "  :Fingerprint, :Features, :Thumbnail, :ThumbnailBands, :AnalysedDateTime\n"
    "WHERE EXISTS (SELECT 1 FROM Sample WHERE ID = :SampleID)");

// The column order must match the indexes ReadStored reads, 0 to 17.
const QString ReadSql = QStringLiteral(
    "SELECT FileSize, ModifiedDateTime, Version, Error, Kind, Tempo, Beats, KeyIndex, PitchClass,\n"
    "  Category, CategoryConfidence, Loudness, LoudnessIsShort, TruePeak, Fingerprint, Features,\n"
    "  Thumbnail, AnalysedDateTime\n"
    "FROM SampleAnalysis WHERE SampleID = ?");

template <typename T>
void BindOptional(TLibraryStatement& statement, const char* name, const std::optional<T>& value) {
    // The name is looked up once for both branches; an empty optional binds NULL, which only the
    // nullable columns (Tempo, KeyIndex, PitchClass, Loudness, TruePeak) are given.
    const int index = statement.ParamIndex(QString::fromLatin1(name));
    if (value)
        statement.BindByIndex(index, *value);
    else
        statement.Bind_Null(index);
}

// Used for Error and Category, which are NOT NULL in the table.
QString Text(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text; // a null QString would bind as NULL
}

std::optional<double> OptionalDouble(const TLibraryStatement& statement, int column) {
    if (statement.Column_Type(column) == SQLITE_NULL)
        return std::nullopt;
    return statement.Column_Double(column);
}

std::optional<int> OptionalInt(const TLibraryStatement& statement, int column) {
    if (statement.Column_Type(column) == SQLITE_NULL)
        return std::nullopt;
    return statement.Column_Int(column);
}

void ReadStored(const TLibraryStatement& s, TStoredAnalysis& a) {
    a.File = {s.Column_Int64(0), s.Column_Double(1)};
    a.Version = s.Column_Int(2);
    a.Error = s.Column_Str16(3);
    // Kind 1 reads as a loop; any other value reads as not a loop.
    a.Loop = s.Column_Int(4) == 1;
    a.Tempo = OptionalDouble(s, 5);
    a.Beats = s.Column_Int(6);
    a.KeyIndex = OptionalInt(s, 7);
    a.PitchClass = OptionalInt(s, 8);
    a.Category = s.Column_Str16(9);
    a.CategoryConfidence = s.Column_Double(10);
    a.Loudness = OptionalDouble(s, 11);
    a.LoudnessIsShort = s.Column_Boolean(12);
    a.TruePeak = OptionalDouble(s, 13);
    a.Fingerprint = s.Column_Blob(14);
    a.Features = s.Column_Blob(15);
    a.Thumbnail = s.Column_Blob(16);
    a.Analysed = s.Column_DateTime(17);
}

TLibraryStatement& Bind(TLibraryStatement& s, const TStoredAnalysis& a) {
    // Binding is by name, so the order here need not follow the column list in WriteSql.
    s.BindByName(QStringLiteral("SampleID"), a.Sample);
    s.BindByName(QStringLiteral("FileSize"), a.File.Size);
    s.BindByName(QStringLiteral("ModifiedDateTime"), a.File.Modified);
    s.BindByName(QStringLiteral("Version"), a.Version);
    s.BindByName(QStringLiteral("Error"), Text(a.Error));
    s.BindByName(QStringLiteral("Kind"), a.Loop ? 1 : 0);
    BindOptional(s, "Tempo", a.Tempo);
    s.BindByName(QStringLiteral("Beats"), a.Beats);
    BindOptional(s, "KeyIndex", a.KeyIndex);
    BindOptional(s, "PitchClass", a.PitchClass);
    s.BindByName(QStringLiteral("Category"), Text(a.Category));
    s.BindByName(QStringLiteral("CategoryConfidence"), a.CategoryConfidence);
    BindOptional(s, "Loudness", a.Loudness);
    s.BindByName(QStringLiteral("LoudnessIsShort"), a.LoudnessIsShort);
    BindOptional(s, "TruePeak", a.TruePeak);
    s.BindByName(QStringLiteral("Fingerprint"), a.Fingerprint);
    s.BindByName(QStringLiteral("Features"), a.Features);
    s.BindByName(QStringLiteral("Thumbnail"), a.Thumbnail);
    s.BindByName(QStringLiteral("ThumbnailBands"), a.ThumbnailBands);
    s.BindByName(QStringLiteral("AnalysedDateTime"), a.Analysed);
    return s;
}

} // namespace

// ThumbnailBands stands last, the same place ALTER TABLE ADD COLUMN puts it in a table made
// without it, so both kinds of table share one column order; IF NOT EXISTS leaves an existing
// table as it is.
void TAnalysisTable::CreateIfMissing(TSqliteConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS SampleAnalysis (\n"
                       "  SampleID INTEGER PRIMARY KEY,\n"
                       "  FileSize INTEGER NOT NULL,\n"
                       "  ModifiedDateTime REAL NOT NULL,\n"
                       "  Version INTEGER NOT NULL,\n"
                       "  Error TEXT NOT NULL DEFAULT '',\n"
                       "  Kind INTEGER NOT NULL DEFAULT 0,\n"
                       "  Tempo REAL,\n"
                       "  Beats INTEGER NOT NULL DEFAULT 0,\n"
                       "  KeyIndex INTEGER,\n"
                       "  PitchClass INTEGER,\n"
                       "  Category TEXT NOT NULL DEFAULT '',\n"
                       "  CategoryConfidence REAL NOT NULL DEFAULT 0,\n"
                       "  Loudness REAL,\n"
                       "  LoudnessIsShort BOOLEAN NOT NULL DEFAULT FALSE,\n"
                       "  TruePeak REAL,\n"
                       "  Fingerprint BLOB,\n"
                       "  Features BLOB,\n"
                       "  Thumbnail BLOB,\n"
                       "  AnalysedDateTime REAL NOT NULL DEFAULT 0,\n"
                       "  ThumbnailBands BLOB);");
}

void TAnalysisTable::AddThumbnailBandsIfMissing(TSqliteConnection& connection) {
    // Only a table that exists and lacks the column is altered, so calling this again does
    // nothing.
    if (RowStatements::TableExists(connection, "SampleAnalysis") && !HasThumbnailBands(connection))
        connection.Execute("ALTER TABLE SampleAnalysis ADD COLUMN ThumbnailBands BLOB;");
}

bool TAnalysisTable::HasThumbnailBands(TSqliteConnection& connection) {
    return RowStatements::ColumnExists(connection, "SampleAnalysis", "ThumbnailBands");
}

bool TAnalysisTable::Exists() {
    return RowStatements::TableExists(FConnection, "SampleAnalysis");
}

std::vector<TAnalysisJob> TAnalysisTable::Pending(int currentVersion) {
    std::vector<TAnalysisJob> jobs;
    if (!Exists())
        return jobs;
    TLibraryStatement s = FConnection.PrepareEx(
        QStringLiteral("SELECT s.ID, p.Name, s.Name, s.Extension, s.FileSize, s.ModifiedDateTime\n") +
        PendingFrom +
        QStringLiteral("ORDER BY IFNULL(a.Version = 0, 0) DESC, s.AddedDateTime DESC, s.ID DESC"));
    s.BindByName(QStringLiteral("Version"), currentVersion);
    while (s.Step() == SQLITE_ROW) {
        QString folder = s.Column_Str16(1);
        // The stored folder may or may not end in '/', so one is added before the name, '.' and
        // extension.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        jobs.push_back({s.Column_Id<SampleId>(0),
                        folder + s.Column_Str16(2) + QLatin1Char('.') + s.Column_Str16(3),
                        {s.Column_Int64(4), s.Column_Double(5)}});
    }
    return jobs;
}

int TAnalysisTable::CountPending(int currentVersion) {
    if (!Exists())
        return 0;
    // The same pending test as Pending, so the count matches the number of jobs Pending would
    // return.
    TLibraryStatement s = FConnection.PrepareEx(QStringLiteral("SELECT COUNT(*)\n") + PendingFrom);
    s.BindByName(QStringLiteral("Version"), currentVersion);
    return s.Step() == SQLITE_ROW ? s.Column_Int(0) : 0;
}

void TAnalysisTable::Write(const std::vector<TStoredAnalysis>& analyses) {
    // One prepared statement is reused for every row; StepAndReset readies it for the next bind,
    // and a row whose sample is gone writes nothing.
    TLibraryStatement s = FConnection.PrepareEx(WriteSql);
    for (const TStoredAnalysis& a : analyses)
        Bind(s, a).StepAndReset();
}

std::optional<TStoredAnalysis> TAnalysisTable::Of(SampleId sample) {
    if (!Exists())
        return std::nullopt;
    TLibraryStatement s = FConnection.PrepareEx(ReadSql);
    // SQLite numbers its parameters from 1.
    s.BindByIndex(1, sample);
    if (s.Step() != SQLITE_ROW)
        return std::nullopt;
    TStoredAnalysis analysis;
    analysis.Sample = sample;
    ReadStored(s, analysis);
    return analysis;
}

// Version 0 is no analysis's: the row stays pending until analysed again, and
// its values stay shown meanwhile. A sample without a row gets an empty one.
void TAnalysisTable::Requeue(const std::vector<SampleId>& samples) {
    if (!Exists())
        return;
    // A new placeholder row gets FileSize -1, time 0 and Version 0; OR IGNORE leaves an existing
    // row's values as they are, and a sample ID not in Sample inserts nothing.
    TLibraryStatement add = FConnection.PrepareEx(QStringLiteral(
        "INSERT OR IGNORE INTO SampleAnalysis (SampleID, FileSize, ModifiedDateTime, Version)\n"
        "SELECT ID, -1, 0, 0 FROM Sample WHERE ID = ?"));
    TLibraryStatement mark =
        FConnection.PrepareEx(QStringLiteral("UPDATE SampleAnalysis SET Version = 0 WHERE SampleID = ?"));
    for (const SampleId sample : samples) {
        add.BindByIndex(1, sample);
        add.StepAndReset();
        // The add runs before the mark, so the update finds a row whether or not the sample had
        // one; each statement is reset after its step for the next sample.
        mark.BindByIndex(1, sample);
        mark.StepAndReset();
    }
}

void TAnalysisTable::RequeueWhere(const QString& whereClause) {
    if (!Exists())
        return;
    // whereClause becomes part of the SQL text; an empty one selects every sample in
    // SampleInfoView, so every sample is requeued.
    const QString selected = QStringLiteral("SELECT ID FROM SampleInfoView") +
                             (whereClause.isEmpty() ? QString() : QStringLiteral(" WHERE ") + whereClause);
    FConnection.Execute16(
        QStringLiteral(
            "INSERT OR IGNORE INTO SampleAnalysis (SampleID, FileSize, ModifiedDateTime, Version)\n"
            "SELECT ID, -1, 0, 0 FROM (%1)")
            .arg(selected));
    // The same selection runs twice, once to add missing rows and once to mark them all, as in
    // Requeue.
    FConnection.Execute16(
        QStringLiteral("UPDATE SampleAnalysis SET Version = 0 WHERE SampleID IN (%1)").arg(selected));
}

void TAnalysisTable::DeleteOf(SampleId sample) {
    // These three leave the removal to RowStatements: by sample, by file type, or for rows whose
    // sample is gone.
    RowStatements::DeleteRowsOfSample(FConnection, "SampleAnalysis", sample.Value());
}

void TAnalysisTable::DeleteOfFileType(FileTypeId fileType) {
    RowStatements::DeleteRowsOfFileType(FConnection, "SampleAnalysis", fileType.Value());
}

void TAnalysisTable::DeleteOrphans() {
    RowStatements::DeleteRowsOfGoneSamples(FConnection, "SampleAnalysis");
}
