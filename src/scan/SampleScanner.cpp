#include "scan/SampleScanner.h"

#include "db/DISQLite3UniDirQuery.h"
#include "db/SampleDB.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"

#include <climits>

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

bool IsPathTooLong(const TFoundFile& file) {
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
    const auto existing = FSamplesInThisPath.constFind(KeyOf(name, extension));
    TSampleFileInfo info;
    if (existing == FSamplesInThisPath.constEnd()) {
        if (type.CanPlay && !ReadProperties(name, extension, file.Directory, type, info))
            return;
        InsertSample(name, extension, file, type, info);
        ++FNumNewSamples;
    } else if (existing->ModifiedDateTime.toMSecsSinceEpoch() != file.ModifiedMs || existing->ForceRescan) {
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

qint64 TSampleScanner::FindPathID(const QString& directory) {
    TDISQLite3UniDirQuery query(&FDB);
    query.SetSelectSQL(SelectPathSql);
    query.SetParamByName(QStringLiteral("Name"), directory);
    query.Open();
    return query.Eof() ? -1 : query.FieldByName(QStringLiteral("ID")).AsInteger();
}

qint64 TSampleScanner::InsertPath(const QString& directory) {
    if (!FInsertPathStatement)
        FInsertPathStatement = std::make_unique<TDISQLite3StatementEx>(FDB.PrepareEx(InsertPathSql));
    FInsertPathStatement->BindByIndex(1, directory);
    FInsertPathStatement->StepAndReset();
    return FDB.LastInsertRowID();
}

void TSampleScanner::LoadSamplesInPath() {
    FSamplesInThisPath.clear();
    TDISQLite3UniDirQuery query(&FDB);
    query.SetSelectSQL(SelectSamplesInPathSql);
    query.SetParamByName(QStringLiteral("PathID"), FPathID);
    for (query.Open(); !query.Eof(); query.Next())
        FSamplesInThisPath.insert(KeyOf(query.FieldByName(QStringLiteral("Name")).AsString(),
                                        query.FieldByName(QStringLiteral("Extension")).AsString()),
                                  {query.FieldByName(QStringLiteral("ID")).AsInteger(),
                                   query.FieldByName(QStringLiteral("ModifiedDateTime")).AsDateTime(),
                                   query.FieldByName(QStringLiteral("ForceRescan")).AsInteger() == 1});
}

void TSampleScanner::InsertSample(const QString& name, const QString& extension, const TFoundFile& file,
                                  const TFileTypeExtension& type, const TSampleFileInfo& info) {
    if (!FInsertSampleStatement)
        FInsertSampleStatement = std::make_unique<TDISQLite3StatementEx>(FDB.PrepareEx(InsertSampleSql));
    TDISQLite3StatementEx& insert = *FInsertSampleStatement;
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
    if (!FUpdateSampleStatement)
        FUpdateSampleStatement = std::make_unique<TDISQLite3StatementEx>(FDB.PrepareEx(UpdateSampleSql));
    TDISQLite3StatementEx& update = *FUpdateSampleStatement;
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
