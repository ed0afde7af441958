#include "db/ScanWriter.h"

#include "db/JulianDay.h"
#include "db/SqliteConnection.h"
#include "db/SqliteQuery.h"

#include <sqlite3.h>
#include <utility>

namespace {

const QString SelectFileTypeExtensionsSql =
    QStringLiteral("SELECT\n  ft.ID, ft.Name, ft.CanPlay, fe.Extension\nFROM \n  FileType ft, "
                   "FileTypeExtension fe\nWHERE \n"
                   "  ft.ID = fe.FileTypeID AND\n  ft.IsEnabled = 1");
// Folder names are case-sensitive here: the first condition finds the candidates
// through the index, the second keeps the exact one.
const QString SelectPathSql =
    QStringLiteral("SELECT\n  ID\nFROM \n  Path\nWHERE \n  Name = :Name AND Name = :Name COLLATE BINARY");
const QString SelectSamplesInPathSql =
    QStringLiteral("SELECT\n  ID,\n  Name,\n  Extension,\n  ModifiedDateTime,\n  "
                   "ForceRescan\nFROM \n  Sample\n"
                   "WHERE \n  PathID = :PathID");
const QString InsertPathSql = QStringLiteral("INSERT INTO Path (ID, Name)\nVALUES (NULL, ?);");
const QString InsertSampleSql =
    QStringLiteral("INSERT INTO Sample (\n  ID,\n  Name,\n  Extension,\n  PathID,\n  "
                   "FileTypeID,\n  SampleRate,\n"
                   "  Channels,\n  BitsPerSample,\n  Duration,\n  Tempo,\n  TimeSigNumerator,\n  "
                   "TimeSigDenominator,\n"
                   "  RootNote,\n  ModifiedDateTime,\n  FileSize,\n  AddedDateTime)\nVALUES\n"
                   "  (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,julianday('now', 'localtime'));");
const QString UpdateSampleSql = QStringLiteral(
    "Update Sample SET\n  FileTypeID = :FileTypeID,\n  SampleRate = :SampleRate,\n  Channels = "
    ":Channels,\n"
    "  BitsPerSample = :BitsPerSample,\n  Duration = :Duration,\n  Tempo = :Tempo,\n"
    "  TimeSigNumerator = :TimeSigNumerator,\n  TimeSigDenominator = :TimeSigDenominator,\n"
    "  RootNote = :RootNote,\n  ModifiedDateTime = :ModifiedDateTime,\n  FileSize = :FileSize,\n"
    "  ForceRescan = 0\nWHERE ID = :ID");

QByteArray Utf8Bytes(std::string_view bytes) {
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

std::string_view BytesOf(QByteArrayView bytes) {
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

} // namespace

TScanWriter::TScanWriter(TLibraryConnection& db) : FDB(db) {}

TScanWriter::~TScanWriter() = default;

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

qint64 TScanWriter::FindPathID(const QString& directory) {
    TLibraryStatement& select = Prepared(FSelectPath, SelectPathSql);
    select.Reset(); // in case an earlier step failed half-way
    select.BindByName(QStringLiteral("Name"), directory);
    const qint64 id = select.Step() == SQLITE_ROW ? select.Column_Int64(0) : -1;
    select.Reset();
    return id;
}

qint64 TScanWriter::InsertPath(const QString& directory) {
    TLibraryStatement& insert = Prepared(FInsertPath, InsertPathSql);
    insert.BindByIndex(1, directory);
    insert.StepAndReset();
    return FDB.LastInsertRowID();
}

void TScanWriter::ForEachSampleInPath(qint64 pathID, const TSampleVisitor& visit) {
    TLibraryStatement& select = Prepared(FSelectSamplesInPath, SelectSamplesInPathSql);
    select.Reset();
    select.BindByName(QStringLiteral("PathID"), pathID);
    while (select.Step() == SQLITE_ROW)
        visit(select.Column_Int64(0), BytesOf(select.Column_StrView(1)), BytesOf(select.Column_StrView(2)),
              select.Column_Double(3), select.Column_Boolean(4));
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
    insert.BindByIndex(13, EpochMsecsToJulianDay(sample.ModifiedMs));
    insert.BindByIndex(14, sample.Size);
    insert.StepAndReset();
    FWrittenSampleIDs.push_back(FDB.LastInsertRowID());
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
    FWrittenSampleIDs.push_back(sampleID);
}

std::vector<qint64> TScanWriter::TakeWrittenSampleIDs() {
    return std::exchange(FWrittenSampleIDs, {});
}

TLibraryStatement& TScanWriter::Prepared(std::unique_ptr<TLibraryStatement>& statement, const QString& sql) {
    if (!statement)
        statement = std::make_unique<TLibraryStatement>(FDB.PrepareEx(sql));
    return *statement;
}
