/*
 * Gives the scanner its SQL access to the library: the enabled file types with their extensions,
 * folder rows found by exact name or added, a folder's stored samples streamed to a visitor, and
 * samples inserted, updated or moved along with their file identity. Each statement sits in its
 * own member, is prepared by Prepared on first use and is only rebound on later calls. Insert,
 * update and move each append the sample's ID to a list that TakeWrittenSampleIDs hands over and
 * empties.
 */
#include "db/ScanWriter.h"

#include "db/JulianDay.h"
#include "db/SqliteConnection.h"
#include "db/SqliteQuery.h"

#include <sqlite3.h>
#include <utility>

namespace {

// One row per pair of an enabled type and one of its extensions: AIFF with aif, aiff and aifc
// gives three rows sharing ID, Name and CanPlay.
const QString SelectFileTypeExtensionsSql =
    QStringLiteral("SELECT\n  ft.ID, ft.Name, ft.CanPlay, fe.Extension\nFROM \n  FileType ft, "
                   "FileTypeExtension fe\nWHERE \n"
                   "  ft.ID = fe.FileTypeID AND\n  ft.IsEnabled = 1");
// Folder names are case-sensitive here: the first condition finds the candidates
// through the index, the second keeps the exact one.
const QString SelectPathSql =
    QStringLiteral("SELECT\n  ID\nFROM \n  Path\nWHERE \n  Name = :Name AND Name = :Name COLLATE BINARY");
// The LEFT JOIN keeps samples that have no SampleFileIdentity row; for them Device and Inode come
// back NULL.
const QString SelectSamplesInPathSql =
    QStringLiteral("SELECT\n  S.ID,\n  S.Name,\n  S.Extension,\n  S.ModifiedDateTime,\n  "
                   "S.ForceRescan,\n  I.Device,\n  I.Inode\nFROM \n  Sample S\n"
                   "LEFT JOIN SampleFileIdentity I ON I.SampleID = S.ID\n"
                   "WHERE \n  S.PathID = :PathID");
const QString MoveSampleSql =
    QStringLiteral("UPDATE Sample SET PathID = ?, Name = ?, Extension = ?, FileTypeID = ? WHERE ID = ?");
// Device and Inode are bound as signed 64-bit integers: RecordIdentity casts the unsigned values,
// so one above the signed maximum is stored negative, and the quint64 casts in ForEachSampleInPath
// turn it back into the same number.
const QString RecordIdentitySql =
    QStringLiteral("INSERT OR REPLACE INTO SampleFileIdentity (SampleID, Device, Inode) VALUES (?, ?, ?)");
// :ID is bound once by name and used in both places; while any Sample row still has this PathID
// the statement deletes nothing.
const QString DeletePathIfEmptySql = QStringLiteral(
    "DELETE FROM Path WHERE ID = :ID AND NOT EXISTS (SELECT 1 FROM Sample WHERE PathID = :ID)");
const QString InsertPathSql = QStringLiteral("INSERT INTO Path (ID, Name)\nVALUES (NULL, ?);");
// Fourteen placeholders, which InsertSample binds in this column order; SQLite fills AddedDateTime
// itself with the local time as a Julian day at the moment of the insert.
const QString InsertSampleSql =
    QStringLiteral("INSERT INTO Sample (\n  ID,\n  Name,\n  Extension,\n  PathID,\n  "
                   "FileTypeID,\n  SampleRate,\n"
                   "  Channels,\n  BitsPerSample,\n  Duration,\n  Tempo,\n  TimeSigNumerator,\n  "
                   "TimeSigDenominator,\n"
                   "  RootNote,\n  ModifiedDateTime,\n  FileSize,\n  AddedDateTime)\nVALUES\n"
                   "  (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,julianday('now', 'localtime'));");
// Leaves Name, Extension, PathID and user columns such as Rating and Comment as they are, and sets
// ForceRescan back to 0 on every update.
const QString UpdateSampleSql = QStringLiteral(
    "Update Sample SET\n  FileTypeID = :FileTypeID,\n  SampleRate = :SampleRate,\n  Channels = "
    ":Channels,\n"
    "  BitsPerSample = :BitsPerSample,\n  Duration = :Duration,\n  Tempo = :Tempo,\n"
    "  TimeSigNumerator = :TimeSigNumerator,\n  TimeSigDenominator = :TimeSigDenominator,\n"
    "  RootNote = :RootNote,\n  ModifiedDateTime = :ModifiedDateTime,\n  FileSize = :FileSize,\n"
    "  ForceRescan = 0\nWHERE ID = :ID");

// fromRawData does not copy: the array only borrows the view's bytes, so it stays valid only as
// long as the scanned sample's Name or Extension that it wraps.
QByteArray Utf8Bytes(std::string_view bytes) {
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

// The view points into the current row's column text, which SQLite keeps only until the next Step
// or Reset, so a TSampleRow's Name and Extension hold only during its visitor call and must be
// copied to be kept.
std::string_view BytesOf(QByteArrayView bytes) {
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

} // namespace

TScanWriter::TScanWriter(TLibraryConnection& db) : FDB(db) {}

TScanWriter::~TScanWriter() = default;

// Uses a one-off query rather than a kept statement. CanPlay counts as true only when the stored
// value is exactly 1.
QList<TFileTypeExtension> TScanWriter::EnabledFileTypeExtensions() {
    QList<TFileTypeExtension> types;
    TSqliteQuery query(&FDB);
    query.SetSelectSQL(SelectFileTypeExtensionsSql);
    for (query.Open(); !query.Eof(); query.Next())
        types.append({int(query.FieldByName(QStringLiteral("ID")).AsInteger()),
                      query.FieldByName(QStringLiteral("Name")).AsString(),
                      query.FieldByName(QStringLiteral("Extension")).AsString(),
                      query.FieldByName(QStringLiteral("CanPlay")).AsInteger() == 1});
    return types;
}

// Only the first matching row is read; any Step result other than SQLITE_ROW gives -1. The closing
// Reset leaves the statement ready and no read pending.
qint64 TScanWriter::FindPathID(const QString& directory) {
    TLibraryStatement& select = Prepared(FSelectPath, SelectPathSql);
    select.Reset(); // in case an earlier step failed half-way
    select.BindByName(QStringLiteral("Name"), directory);
    const qint64 id = select.Step() == SQLITE_ROW ? select.Column_Int64(0) : -1;
    select.Reset();
    return id;
}

// Does not look for an existing row: called for a folder FindPathID already found, it makes a
// second row with that name. The ID comes from LastInsertRowID right after the step.
qint64 TScanWriter::InsertPath(const QString& directory) {
    TLibraryStatement& insert = Prepared(FInsertPath, InsertPathSql);
    insert.BindByIndex(1, directory);
    insert.StepAndReset();
    return FDB.LastInsertRowID();
}

// Column positions 0 to 6 follow the SELECT list. Each row goes to the visitor by reference, and
// the loop stops at the first Step result that is not SQLITE_ROW.
void TScanWriter::ForEachSampleInPath(qint64 pathID, const TSampleVisitor& visit) {
    TLibraryStatement& select = Prepared(FSelectSamplesInPath, SelectSamplesInPathSql);
    select.Reset();
    select.BindByName(QStringLiteral("PathID"), pathID);
    while (select.Step() == SQLITE_ROW)
        visit({select.Column_Int64(0), BytesOf(select.Column_StrView(1)), BytesOf(select.Column_StrView(2)),
               select.Column_Double(3), select.Column_Boolean(4),
               TFileIdentity{quint64(select.Column_Int64(5)), quint64(select.Column_Int64(6))}});
    select.Reset();
}

void TScanWriter::InsertSample(const TScannedSample& sample) {
    TLibraryStatement& insert = Prepared(FInsertSample, InsertSampleSql);
    insert.Bind_Str(1, Utf8Bytes(sample.Name));
    insert.Bind_Str(2, Utf8Bytes(sample.Extension));
    insert.BindByIndex(3, sample.PathID);
    insert.BindByIndex(4, sample.FileTypeID);
    insert.BindByIndex(5, sample.Info.SampleRate);
    insert.BindByIndex(6, sample.Info.Channels);
    insert.BindByIndex(7, sample.Info.BitsPerSample);
    insert.BindByIndex(8, sample.Info.Duration);
    insert.BindByIndex(9, sample.Info.Tempo);
    insert.BindByIndex(10, sample.Info.TimeSigNumerator);
    insert.BindByIndex(11, sample.Info.TimeSigDenominator);
    insert.BindByIndex(12, sample.Info.RootNote);
    // ModifiedDateTime is stored as a REAL Julian day, so the epoch milliseconds are converted
    // first.
    insert.BindByIndex(13, EpochMsecsToJulianDay(sample.ModifiedMs));
    insert.BindByIndex(14, sample.Size);
    insert.StepAndReset();
    // Read before RecordIdentity, whose own insert would change the connection's last inserted row
    // ID.
    const qint64 id = FDB.LastInsertRowID();
    RecordIdentity(id, sample.Identity);
    FWrittenSampleIDs.push_back(id);
}

void TScanWriter::UpdateSample(qint64 sampleID, const TScannedSample& sample) {
    TLibraryStatement& update = Prepared(FUpdateSample, UpdateSampleSql);
    update.BindByName(QStringLiteral("FileTypeID"), sample.FileTypeID);
    update.BindByName(QStringLiteral("SampleRate"), sample.Info.SampleRate);
    update.BindByName(QStringLiteral("Channels"), sample.Info.Channels);
    update.BindByName(QStringLiteral("BitsPerSample"), sample.Info.BitsPerSample);
    update.BindByName(QStringLiteral("Duration"), sample.Info.Duration);
    update.BindByName(QStringLiteral("Tempo"), sample.Info.Tempo);
    update.BindByName(QStringLiteral("TimeSigNumerator"), sample.Info.TimeSigNumerator);
    update.BindByName(QStringLiteral("TimeSigDenominator"), sample.Info.TimeSigDenominator);
    update.BindByName(QStringLiteral("RootNote"), sample.Info.RootNote);
    update.BindByName(QStringLiteral("ModifiedDateTime"), EpochMsecsToJulianDay(sample.ModifiedMs));
    update.BindByName(QStringLiteral("FileSize"), sample.Size);
    update.BindByName(QStringLiteral("ID"), sampleID);
    update.StepAndReset();
    RecordIdentity(sampleID, sample.Identity);
    FWrittenSampleIDs.push_back(sampleID);
}

void TScanWriter::MoveSample(qint64 sampleID, const TScannedSample& sample) {
    TLibraryStatement& move = Prepared(FMoveSample, MoveSampleSql);
    move.BindByIndex(1, sample.PathID);
    move.Bind_Str(2, Utf8Bytes(sample.Name));
    move.Bind_Str(3, Utf8Bytes(sample.Extension));
    move.BindByIndex(4, sample.FileTypeID);
    move.BindByIndex(5, sampleID);
    move.StepAndReset();
    RecordIdentity(sampleID, sample.Identity);
    FWrittenSampleIDs.push_back(sampleID);
}

// An unknown identity writes nothing, so any row recorded earlier for that sample stays as it was.
void TScanWriter::RecordIdentity(qint64 sampleID, const TFileIdentity& identity) {
    if (!identity.Known())
        return;
    TLibraryStatement& record = Prepared(FRecordIdentity, RecordIdentitySql);
    record.BindByIndex(1, sampleID);
    record.BindByIndex(2, qint64(identity.Device));
    record.BindByIndex(3, qint64(identity.Inode));
    record.StepAndReset();
}

void TScanWriter::DeletePathIfEmpty(qint64 pathID) {
    TLibraryStatement& remove = Prepared(FDeletePathIfEmpty, DeletePathIfEmptySql);
    remove.BindByName(QStringLiteral("ID"), pathID);
    remove.StepAndReset();
}

// std::exchange moves the list out and leaves it empty. A sample written twice between calls,
// moved and then updated for instance, appears twice.
std::vector<qint64> TScanWriter::TakeWrittenSampleIDs() {
    return std::exchange(FWrittenSampleIDs, {});
}

// The member keeps the prepared statement for the writer's lifetime; sql is used only on the first
// call, so each member must always be passed with the same text.
TLibraryStatement& TScanWriter::Prepared(std::unique_ptr<TLibraryStatement>& statement, const QString& sql) {
    if (!statement)
        statement = std::make_unique<TLibraryStatement>(FDB.PrepareEx(sql));
    return *statement;
}
