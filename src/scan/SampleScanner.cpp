#include "scan/SampleScanner.h"

#include "db/DISQLite3UniDirQuery.h"
#include "db/JulianDay.h"
#include "db/SampleDB.h"
#include "scan/BackgroundWalk.h"
#include "scan/ReadAhead.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"
#include "scan/ScanJournal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sqlite3.h>
#include <string_view>

namespace {

constexpr int WritesPerTransaction = 200;
// Files read ahead of the one being recorded: enough to keep the reader busy
// while a batch is committed.
constexpr int ReadAheadFiles = 256;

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

// Compared as stored, in Julian days: converting every stored date back to a
// date-time would cost more than the rest of a rescan of an unchanged tree.
bool SameMillisecond(double storedJulianDay, qint64 modifiedMs) {
    const double fileJulianDay = EpochMsecsToJulianDay(modifiedMs);
    return std::llround((storedJulianDay - fileJulianDay) * 86400000.0) == 0;
}

bool IsPathTooLong(const TFoundFile& file) {
    // UTF-8 takes at most three bytes for each UTF-16 unit: most paths need no conversion.
    if (file.Directory.size() * 3 + file.Name.size() < PATH_MAX - 12)
        return false;
    const qsizetype directoryBytes = file.Directory.toUtf8().size();
    return directoryBytes + file.Name.size() >= PATH_MAX || directoryBytes >= PATH_MAX - 12;
}

// "._kick.wav" begins with a dot; ".wav" has an empty name, which does not.
bool NameBeginsWithDot(QByteArrayView fileName) {
    const std::string_view bytes(fileName.data(), size_t(fileName.size()));
    const size_t dot = bytes.rfind('.');
    return dot != std::string_view::npos && dot > 0 && bytes.front() == '.';
}

std::string_view BytesOf(QByteArrayView bytes) {
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

QString Utf8Text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QByteArray Utf8Bytes(std::string_view bytes) {
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

// One found file on its way from the walk to the library. Its name stays in
// UTF-8, as the walk found it and as the library stores it.
struct TScanJob {
    enum class TKind { Insert, Update, Problem };
    TKind Kind = TKind::Problem;
    QString Directory;                        // with a trailing "/"
    std::string FileName;                     // name and extension
    const TFileTypeExtension* Type = nullptr; // the scan's file types do not change while it runs
    qint64 PathID = -1;
    qint64 SampleID = -1; // Update
    qint64 ModifiedMs = 0;
    qint64 Size = 0;
    // Filled in on the reading thread.
    bool ReadOk = true;
    TSampleFileInfo Info;
    QStringList Problems;

    // The name up to the last dot and the extension after it.
    std::string_view Name() const { return std::string_view(FileName).substr(0, Dot()); }
    std::string_view Extension() const {
        const size_t dot = Dot();
        return dot == std::string::npos ? std::string_view() : std::string_view(FileName).substr(dot + 1);
    }
    QString Path() const { return Directory + QString::fromStdString(FileName); }

private:
    size_t Dot() const { return FileName.rfind('.'); }
};

TSampleScanner::TSampleScanner(TSamplesDatabase& db, const TSamplePropertiesReader& reader,
                               TScanErrorLog& errorLog)
    : FDB(db), FReader(reader), FErrorLog(errorLog) {}

TSampleScanner::~TSampleScanner() = default;

void TSampleScanner::Stop() {
    FCancel = true;
    if (FWalk)
        FWalk->Abort();
}

// Three threads share the work: one walks the folders, one reads the files that
// need reading, and this one decides what to record and writes the library.
void TSampleScanner::Scan(const QStringList& Directories) {
    LoadFileTypeExtensions();
    FNumNewSamples = 0;
    FNumUpdatedSamples = 0;
    FReadAhead = std::make_unique<TReadAhead<TScanJob>>(ReadAheadFiles,
                                                        [this](TScanJob& job) { ReadProperties(job); });
    const TScanJournal journal(FDB);
    FDB.StartTransaction();
    FDatabaseUpdateCount = 0;
    try {
        if (!FCancel) {
            FWalk = std::make_unique<TBackgroundWalk>(OutermostDirectories(Directories), FExtensionMasks);
            while (const TWalkEvent* event = FCancel ? nullptr : FWalk->Next())
                Dispatch(*event);
        }
        FinishJobs(true);
    } catch (...) {
        EndThreads();
        FDB.Commit(); // what was recorded before the failure stays recorded
        throw;
    }
    EndThreads();
    FDB.Commit();
}

void TSampleScanner::EndThreads() {
    FWalk.reset();
    FReadAhead.reset();
}

void TSampleScanner::Dispatch(const TWalkEvent& event) {
    switch (event.Kind) {
    case TWalkEvent::TKind::BeginDirectory:
        BeginDirectory(event.Directory);
        break;
    case TWalkEvent::TKind::FoundFile:
        FoundFile(event.File());
        break;
    case TWalkEvent::TKind::UnreadableName:
        if (OnFile)
            OnFile();
        QueueProblem(event.Directory, event.Name,
                     QStringLiteral("The file name is not valid UTF-8, so the file cannot be recorded"));
        break;
    }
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
        FFileTypeExtensions.try_emplace(entry.Extension.toLower().toStdString(),
                                        entry); // the first one counts
        extensions.append(entry.Extension);
    }
    FExtensionMasks = extensions;
}

void TSampleScanner::BeginDirectory(const QString& directory) {
    FPathID = -1;
    if (OnBeginDirectory)
        OnBeginDirectory(directory);
}

// Runs for every file the walk reports, so an unchanged file costs no strings at all.
void TSampleScanner::FoundFile(const TFoundFile& file) {
    if (OnFile)
        OnFile();
    const auto type = FFileTypeExtensions.find(ExtensionKey(BytesOf(file.Name)));
    if (type == FFileTypeExtensions.end())
        return;
    if (IsPathTooLong(file)) {
        QueueProblem(file.Directory, std::string(BytesOf(file.Name)),
                     QStringLiteral("Path name is too long (maximum is 4096 characters)"));
        return;
    }
    if (NameBeginsWithDot(file.Name))
        return;
    if (!file.StatOk) {
        QueueProblem(file.Directory, std::string(BytesOf(file.Name)),
                     QStringLiteral("Unable to retrieve file modified date/time"));
        return;
    }
    if (!file.IsRegular) {
        QueueProblem(file.Directory, std::string(BytesOf(file.Name)), QStringLiteral("Not a regular file"));
        return;
    }
    ProcessFile(file, type->second);
}

void TSampleScanner::ProcessFile(const TFoundFile& file, const TFileTypeExtension& type) {
    if (FPathID == -1)
        ResolvePath(file.Directory);
    // Every reported file has an extension, so its file name is already "name.extension".
    const auto existing = FSamplesInThisPath.find(BytesOf(file.Name));
    qint64 sampleID = -1;
    if (existing != FSamplesInThisPath.end()) {
        const TSampleInPath& sample = existing->second;
        if (SameMillisecond(sample.ModifiedDateTime, file.ModifiedMs) && !sample.ForceRescan)
            return; // unchanged
        sampleID = sample.ID;
    }
    TScanJob job;
    job.Kind = sampleID == -1 ? TScanJob::TKind::Insert : TScanJob::TKind::Update;
    job.Directory = file.Directory;
    job.FileName = BytesOf(file.Name);
    job.Type = &type;
    job.PathID = FPathID;
    job.SampleID = sampleID;
    job.ModifiedMs = file.ModifiedMs;
    job.Size = file.Size;
    Queue(std::move(job));
}

void TSampleScanner::QueueProblem(const QString& directory, std::string fileName, const QString& reason) {
    TScanJob job;
    job.Directory = directory;
    job.FileName = std::move(fileName);
    job.Problems.append(reason);
    Queue(std::move(job));
}

void TSampleScanner::Queue(TScanJob job) {
    if (FReadAhead->Full())
        FinishJobs(false);
    FReadAhead->Push(std::move(job));
    FinishJobs(false);
}

// On the reading thread: touches nothing but the job and the reader.
void TSampleScanner::ReadProperties(TScanJob& job) const {
    if (job.Kind == TScanJob::TKind::Problem || !job.Type->CanPlay)
        return;
    try {
        job.ReadOk =
            FReader.ReadSampleProperties(job.Path(), job.Type->Name, job.Info,
                                         [&](const QString& reason) { job.Problems.append(reason); });
    } catch (...) { // the reader catches what it expects; nothing may escape the thread
        job.ReadOk = false;
        job.Problems.append(QStringLiteral("A problem occurred while attempting to process the file"));
    }
}

// Records the files whose reading is done, in the order they were found: all of
// them, or those ready now (waiting only while the queue is full).
void TSampleScanner::FinishJobs(bool all) {
    while (!FCancel) {
        TScanJob* job = FReadAhead->Front(all || FReadAhead->Full());
        if (!job)
            return;
        const TScanJob finished = std::move(*job);
        FReadAhead->Pop();
        FinishJob(finished);
    }
    FReadAhead->Clear(); // stopped: files not yet recorded are left for the next scan
}

void TSampleScanner::FinishJob(const TScanJob& job) {
    for (const QString& problem : job.Problems)
        LogScanError(Utf8Text(job.Name()), Utf8Text(job.Extension()), problem, job.Directory);
    if (job.Kind == TScanJob::TKind::Problem || !job.ReadOk)
        return;
    if (job.Kind == TScanJob::TKind::Insert) {
        InsertSample(job);
        ++FNumNewSamples;
    } else {
        UpdateSample(job);
        ++FNumUpdatedSamples;
    }
    if (OnCountsChanged)
        OnCountsChanged();
    CountDatabaseUpdate();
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
        const std::string_view name = BytesOf(select.Column_StrView(1));
        const std::string_view extension = BytesOf(select.Column_StrView(2));
        std::string key; // "name.extension", as the walk reports it
        key.reserve(name.size() + 1 + extension.size());
        key.append(name).append(1, '.').append(extension);
        FSamplesInThisPath.insert_or_assign(
            std::move(key),
            TSampleInPath{select.Column_Int64(0), select.Column_Double(3), select.Column_Boolean(4)});
    }
    select.Reset();
}

TDISQLite3StatementEx& TSampleScanner::Prepared(std::unique_ptr<TDISQLite3StatementEx>& statement,
                                                const QString& sql) {
    if (!statement)
        statement = std::make_unique<TDISQLite3StatementEx>(FDB.PrepareEx(sql));
    return *statement;
}

void TSampleScanner::InsertSample(const TScanJob& job) {
    TDISQLite3StatementEx& insert = Prepared(FInsertSampleStatement, InsertSampleSql);
    insert.Bind_Str(1, Utf8Bytes(job.Name()));
    insert.Bind_Str(2, Utf8Bytes(job.Extension()));
    insert.BindByIndex(3, job.PathID);
    insert.BindByIndex(4, job.Type->FileTypeID);
    insert.BindByIndex(5, job.Info.SampleRate);
    insert.BindByIndex(6, job.Info.Channels);
    insert.BindByIndex(7, job.Info.BitsPerSample);
    insert.BindByIndex(8, job.Info.Duration);
    insert.BindByIndex(9, job.Info.Tempo);
    insert.BindByIndex(10, job.Info.TimeSigNumerator);
    insert.BindByIndex(11, job.Info.TimeSigDenominator);
    insert.BindByIndex(12, job.Info.RootNote);
    insert.BindByIndex(13, EpochMsecsToJulianDay(job.ModifiedMs));
    insert.BindByIndex(14, job.Size);
    insert.StepAndReset();
}

void TSampleScanner::UpdateSample(const TScanJob& job) {
    TDISQLite3StatementEx& update = Prepared(FUpdateSampleStatement, UpdateSampleSql);
    update.BindByName(QStringLiteral("FileTypeID"), job.Type->FileTypeID);
    update.BindByName(QStringLiteral("SampleRate"), job.Info.SampleRate);
    update.BindByName(QStringLiteral("Channels"), job.Info.Channels);
    update.BindByName(QStringLiteral("BitsPerSample"), job.Info.BitsPerSample);
    update.BindByName(QStringLiteral("Duration"), job.Info.Duration);
    update.BindByName(QStringLiteral("Tempo"), job.Info.Tempo);
    update.BindByName(QStringLiteral("TimeSigNumerator"), job.Info.TimeSigNumerator);
    update.BindByName(QStringLiteral("TimeSigDenominator"), job.Info.TimeSigDenominator);
    update.BindByName(QStringLiteral("RootNote"), job.Info.RootNote);
    update.BindByName(QStringLiteral("ModifiedDateTime"), EpochMsecsToJulianDay(job.ModifiedMs));
    update.BindByName(QStringLiteral("FileSize"), job.Size);
    update.BindByName(QStringLiteral("ID"), job.SampleID);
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
