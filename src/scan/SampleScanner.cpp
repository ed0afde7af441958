#include "scan/SampleScanner.h"

#include "db/DISQLite3UniDirQuery.h"
#include "db/JulianDay.h"
#include "db/SampleDB.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"

#include <climits>
#include <cmath>
#include <sqlite3.h>

namespace {

constexpr int WritesPerTransaction = 200;

const QString SelectFileTypeExtensionsSql =
    QStringLiteral("SELECT\r\n  ft.ID, ft.Name, ft.CanPlay, fe.Extension\r\nFROM \r\n  FileType ft, "
                   "FileTypeExtension fe\r\nWHERE \r\n"
                   "  ft.ID = fe.FileTypeID AND\r\n  ft.IsEnabled = 1");
// Folder names are case-sensitive here: the first condition finds the candidates
// through the index, the second keeps the exact one.
const QString SelectPathSql = QStringLiteral(
    "SELECT\r\n  ID\r\nFROM \r\n  Path\r\nWHERE \r\n  Name = :Name AND Name = :Name COLLATE BINARY");
const QString SelectSamplesInPathSql =
    QStringLiteral("SELECT\r\n  ID,\r\n  Name,\r\n  Extension,\r\n  ModifiedDateTime,\r\n  "
                   "ForceRescan\r\nFROM \r\n  Sample\r\n"
                   "WHERE \r\n  PathID = :PathID");
const QString InsertPathSql = QStringLiteral("INSERT INTO Path (ID, Name)\r\nVALUES (NULL, ?);");
const QString InsertSampleSql =
    QStringLiteral("INSERT INTO Sample (\r\n  ID,\r\n  Name,\r\n  Extension,\r\n  PathID,\r\n  "
                   "FileTypeID,\r\n  SampleRate,\r\n"
                   "  Channels,\r\n  BitsPerSample,\r\n  Duration,\r\n  Tempo,\r\n  TimeSigNumerator,\r\n  "
                   "TimeSigDenominator,\r\n"
                   "  RootNote,\r\n  ModifiedDateTime,\r\n  FileSize,\r\n  AddedDateTime)\r\nVALUES\r\n"
                   "  (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,julianday('now', 'localtime'));");
const QString UpdateSampleSql = QStringLiteral(
    "Update Sample SET\r\n  FileTypeID = :FileTypeID,\r\n  SampleRate = :SampleRate,\r\n  Channels = "
    ":Channels,\r\n"
    "  BitsPerSample = :BitsPerSample,\r\n  Duration = :Duration,\r\n  Tempo = :Tempo,\r\n"
    "  TimeSigNumerator = :TimeSigNumerator,\r\n  TimeSigDenominator = :TimeSigDenominator,\r\n"
    "  RootNote = :RootNote,\r\n  ModifiedDateTime = :ModifiedDateTime,\r\n  FileSize = :FileSize,\r\n"
    "  ForceRescan = 0\r\nWHERE ID = :ID");

QString KeyOf(const QString& name, const QString& extension) {
    return name + QLatin1Char('.') + extension;
}

// The name up to the last dot and the extension after it.
std::pair<QString, QString> SplitFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? std::pair{fileName, QString()} : std::pair{fileName.left(dot), fileName.mid(dot + 1)};
}

// Compared as stored, in Julian days: converting every stored date back to a
// date-time would cost more than the rest of a rescan of an unchanged tree.
bool SameMillisecond(double storedJulianDay, qint64 modifiedMs) {
    const double fileJulianDay = EpochMsecsToJulianDay(modifiedMs);
    return std::llround((storedJulianDay - fileJulianDay) * 86400000.0) == 0;
}

bool IsPathTooLong(const TFoundFile& file) {
    // UTF-8 takes at most three bytes for each UTF-16 unit: most paths need no conversion.
    if ((file.Directory.size() + file.FileName.size()) * 3 < PATH_MAX - 12)
        return false;
    const qsizetype directoryBytes = file.Directory.toUtf8().size();
    return directoryBytes + file.FileName.toUtf8().size() >= PATH_MAX || directoryBytes >= PATH_MAX - 12;
}

} // namespace

TSampleScanner::TSampleScanner(TSamplesDatabase& db, TSamplePropertiesReader& reader, TScanErrorLog& errorLog)
    : FDB(db), FReader(reader), FErrorLog(errorLog) {
    FEnumerator.OnBeginDirectory = [this](const QString& directory) { BeginDirectory(directory); };
    FEnumerator.OnFoundFile = [this](const TFoundFile& file) { FoundFile(file); };
    FEnumerator.OnUnreadableName = [this](const QString& directory, const QByteArray& rawName) {
        const auto [name, extension] = SplitFileName(QString::fromUtf8(rawName));
        LogScanError(name, extension,
                     QStringLiteral("The file name is not valid UTF-8, so the file cannot be recorded"),
                     directory);
    };
}

TSampleScanner::~TSampleScanner() = default;

void TSampleScanner::Stop() {
    FCancel = true;
    FEnumerator.Abort();
}

void TSampleScanner::Scan(const QStringList& Directories) {
    LoadFileTypeExtensions();
    FNumNewSamples = 0;
    FNumUpdatedSamples = 0;
    FDB.StartTransaction();
    FDatabaseUpdateCount = 0;
    try {
        for (const QString& directory : OutermostDirectories(Directories)) {
            if (FCancel)
                break;
            FEnumerator.Run(directory);
        }
    } catch (...) {
        FDB.Commit(); // what was recorded before the failure stays recorded
        throw;
    }
    FDB.Commit();
}

void TSampleScanner::LoadFileTypeExtensions() {
    FFileTypeExtensions.clear();
    QStringList extensions;
    TDISQLite3UniDirQuery query(&FDB);
    query.SetSelectSQL(SelectFileTypeExtensionsSql);
    for (query.Open(); !query.Eof(); query.Next()) {
        const TFileTypeExtension entry{int(query.FieldByName(QStringLiteral("ID")).AsInteger()),
                                       query.FieldByName(QStringLiteral("Name")).AsString(),
                                       query.FieldByName(QStringLiteral("Extension")).AsString(),
                                       query.FieldByName(QStringLiteral("CanPlay")).AsInteger() == 1};
        if (!FFileTypeExtensions.contains(entry.Extension.toLower()))
            FFileTypeExtensions.insert(entry.Extension.toLower(), entry);
        extensions.append(entry.Extension);
    }
    FEnumerator.SetExtensions(extensions);
}

void TSampleScanner::BeginDirectory(const QString& directory) {
    FPathID = -1;
    if (OnBeginDirectory)
        OnBeginDirectory(directory);
}

void TSampleScanner::FoundFile(const TFoundFile& file) {
    if (OnFile)
        OnFile();
    const auto [name, extension] = SplitFileName(file.FileName);
    const auto type = FFileTypeExtensions.constFind(extension.toLower());
    if (type == FFileTypeExtensions.constEnd())
        return;
    if (IsPathTooLong(file)) {
        LogScanError(name, extension, QStringLiteral("Path name is too long (maximum is 4096 characters)"),
                     file.Directory);
        return;
    }
    if (name.startsWith(QLatin1Char('.')))
        return;
    if (!file.StatOk) {
        LogScanError(name, extension, QStringLiteral("Unable to retrieve file modified date/time"),
                     file.Directory);
        return;
    }
    if (!file.IsRegular) {
        LogScanError(name, extension, QStringLiteral("Not a regular file"), file.Directory);
        return;
    }
    ProcessFile(name, extension, file, *type);
}

void TSampleScanner::ProcessFile(const QString& name, const QString& extension, const TFoundFile& file,
                                 const TFileTypeExtension& type) {
    if (FPathID == -1)
        ResolvePath(file.Directory);
    // Every reported file has an extension, so its file name is already "name.extension".
    const auto existing = FSamplesInThisPath.constFind(file.FileName);
    TSampleFileInfo info;
    if (existing == FSamplesInThisPath.constEnd()) {
        if (type.CanPlay && !ReadProperties(name, extension, file.Directory, type, info))
            return;
        InsertSample(name, extension, file, type, info);
        ++FNumNewSamples;
    } else if (!SameMillisecond(existing->ModifiedDateTime, file.ModifiedMs) || existing->ForceRescan) {
        if (type.CanPlay && !ReadProperties(name, extension, file.Directory, type, info))
            return;
        UpdateSample(existing->ID, file, type, info);
        ++FNumUpdatedSamples;
    } else {
        return; // unchanged
    }
    if (OnCountsChanged)
        OnCountsChanged();
    CountDatabaseUpdate();
}

bool TSampleScanner::ReadProperties(const QString& name, const QString& extension, const QString& directory,
                                    const TFileTypeExtension& type, TSampleFileInfo& info) {
    return FReader.ReadSampleProperties(
        KeyOf(directory + name, extension), type.Name, info,
        [&](const QString& reason) { LogScanError(name, extension, reason, directory); });
}

// The first file of a directory that gets this far finds or makes its Path row.
void TSampleScanner::ResolvePath(const QString& directory) {
    FPathID = FindPathID(directory);
    if (FPathID != -1) {
        LoadSamplesInPath();
        return;
    }
    FPathID = InsertPath(directory);
    FSamplesInThisPath.clear();
}

// The two look-ups run once per directory; prepared once per scan, they are
// only rebound, which matters for a rescan of an unchanged tree.
qint64 TSampleScanner::FindPathID(const QString& directory) {
    TDISQLite3StatementEx& select = Prepared(FSelectPathStatement, SelectPathSql);
    select.Reset(); // in case an earlier step failed half-way
    select.BindByName(QStringLiteral("Name"), directory);
    const qint64 id = select.Step() == SQLITE_ROW ? select.Column_Int64(0) : -1;
    select.Reset();
    return id;
}

qint64 TSampleScanner::InsertPath(const QString& directory) {
    TDISQLite3StatementEx& insert = Prepared(FInsertPathStatement, InsertPathSql);
    insert.BindByIndex(1, directory);
    insert.StepAndReset();
    return FDB.LastInsertRowID();
}

void TSampleScanner::LoadSamplesInPath() {
    FSamplesInThisPath.clear();
    TDISQLite3StatementEx& select = Prepared(FSelectSamplesStatement, SelectSamplesInPathSql);
    select.Reset();
    select.BindByName(QStringLiteral("PathID"), FPathID);
    while (select.Step() == SQLITE_ROW) {
        QString key = select.Column_Str16(1); // "name.extension", built in place
        key += QLatin1Char('.');
        key += select.Column_Str16(2);
        FSamplesInThisPath.insert(
            key, {select.Column_Int64(0), select.Column_Double(3), select.Column_Boolean(4)});
    }
    select.Reset();
}

TDISQLite3StatementEx& TSampleScanner::Prepared(std::unique_ptr<TDISQLite3StatementEx>& statement,
                                                const QString& sql) {
    if (!statement)
        statement = std::make_unique<TDISQLite3StatementEx>(FDB.PrepareEx(sql));
    return *statement;
}

void TSampleScanner::InsertSample(const QString& name, const QString& extension, const TFoundFile& file,
                                  const TFileTypeExtension& type, const TSampleFileInfo& info) {
    TDISQLite3StatementEx& insert = Prepared(FInsertSampleStatement, InsertSampleSql);
    insert.BindByIndex(1, name);
    insert.BindByIndex(2, extension);
    insert.BindByIndex(3, FPathID);
    insert.BindByIndex(4, type.FileTypeID);
    insert.BindByIndex(5, info.SampleRate);
    insert.BindByIndex(6, info.Channels);
    insert.BindByIndex(7, info.BitsPerSample);
    insert.BindByIndex(8, info.Duration);
    insert.BindByIndex(9, info.Tempo);
    insert.BindByIndex(10, info.TimeSigNumerator);
    insert.BindByIndex(11, info.TimeSigDenominator);
    insert.BindByIndex(12, info.RootNote);
    insert.BindByIndex(13, QDateTime::fromMSecsSinceEpoch(file.ModifiedMs));
    insert.BindByIndex(14, file.Size);
    insert.StepAndReset();
}

void TSampleScanner::UpdateSample(qint64 id, const TFoundFile& file, const TFileTypeExtension& type,
                                  const TSampleFileInfo& info) {
    TDISQLite3StatementEx& update = Prepared(FUpdateSampleStatement, UpdateSampleSql);
    update.BindByName(QStringLiteral("FileTypeID"), type.FileTypeID);
    update.BindByName(QStringLiteral("SampleRate"), info.SampleRate);
    update.BindByName(QStringLiteral("Channels"), info.Channels);
    update.BindByName(QStringLiteral("BitsPerSample"), info.BitsPerSample);
    update.BindByName(QStringLiteral("Duration"), info.Duration);
    update.BindByName(QStringLiteral("Tempo"), info.Tempo);
    update.BindByName(QStringLiteral("TimeSigNumerator"), info.TimeSigNumerator);
    update.BindByName(QStringLiteral("TimeSigDenominator"), info.TimeSigDenominator);
    update.BindByName(QStringLiteral("RootNote"), info.RootNote);
    update.BindByName(QStringLiteral("ModifiedDateTime"), QDateTime::fromMSecsSinceEpoch(file.ModifiedMs));
    update.BindByName(QStringLiteral("FileSize"), file.Size);
    update.BindByName(QStringLiteral("ID"), id);
    update.StepAndReset();
}

void TSampleScanner::LogScanError(const QString& name, const QString& extension, const QString& reason,
                                  const QString& directory) {
    FErrorLog.Append(directory, name, extension, reason);
}

void TSampleScanner::CountDatabaseUpdate() {
    if (++FDatabaseUpdateCount < WritesPerTransaction)
        return;
    FDB.Commit();
    FDB.StartTransaction();
    FDatabaseUpdateCount = 0;
}
