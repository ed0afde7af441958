#include "scan/SampleScanner.h"

#include "analysis/Fingerprint.h"
#include "core/MountTable.h"
#include "db/FileSystemTable.h"
#include "db/JulianDay.h"
#include "db/SampleDB.h"
#include "scan/BackgroundWalk.h"
#include "scan/ReadAhead.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

namespace {

constexpr size_t WritesPerTransaction = 200;
// Files read ahead of the one being recorded: enough to keep the reader busy
// while a batch is committed.
constexpr int ReadAheadFiles = 2048;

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

} // namespace

// One found file on its way from the walk to the library. Its name stays in
// UTF-8, as the walk found it and as the library stores it.
struct TScanJob {
    // Identity: an unchanged file whose device and inode the library does not know yet.
    enum class TKind { Insert, Update, Move, Identity, Problem, FolderProblem };
    TKind Kind = TKind::Problem;
    QString Directory;    // with a trailing "/"; the folder itself for FolderProblem
    std::string FileName; // name and extension
    TFileTypeExtension Type;
    qint64 PathID = -1;
    qint64 SampleID = -1; // Update, Move, Identity
    qint64 ModifiedMs = 0;
    qint64 Size = 0;
    TFileIdentity Identity;
    bool NeedsReading = true; // false for a file whose properties the library holds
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

namespace {

// On the reading thread: touches nothing but the job and what the work owns, for
// a reading held up by its storage may outlast the scan.
void ReadProperties(const TSamplePropertiesReader& reader,
                    const std::function<void(const QString&)>& beforeReading, TScanJob& job) {
    if (job.Kind == TScanJob::TKind::Problem || job.Kind == TScanJob::TKind::FolderProblem ||
        !job.NeedsReading || !job.Type.CanPlay)
        return;
    const QString path = job.Path();
    if (beforeReading)
        beforeReading(path);
    try {
        job.ReadOk = reader.ReadSampleProperties(path, job.Type.Name, job.Info,
                                                 [&](const QString& reason) { job.Problems.append(reason); });
    } catch (...) { // the reader catches what it expects; nothing may escape the thread
        job.ReadOk = false;
        job.Problems.append(QStringLiteral("A problem occurred while attempting to process the file"));
    }
}

} // namespace

TSampleScanner::TSampleScanner(TLibraryConnection& db, const TSamplePropertiesReader& reader,
                               TScanErrorLog& errorLog)
    : FDB(db), FReader(reader), FErrorLog(errorLog), FWriter(db),
      FMoves(db, [&reader](const QString& path) { return FileFingerprint(reader.Decoders(), path); }) {}

TSampleScanner::~TSampleScanner() = default;

void TSampleScanner::Stop() {
    FCancel = true;
    const std::lock_guard lock(FWalkMutex);
    if (FWalk)
        FWalk->Abort();
}

// Three threads share the work: one walks the folders, one reads the files that
// need reading, and this one decides what to record and writes the library.
void TSampleScanner::Scan(const QStringList& Directories) {
    TMoveCandidates::CreateIfMissing(FDB);
    const QList<TMount> mounts = CurrentMounts();
    TFileSystemTable fileSystems(FDB);
    fileSystems.Record(FileSystemsOf(mounts, Directories));
    LoadFileTypeExtensions();
    FNumNewSamples = 0;
    FNumUpdatedSamples = 0;
    FNumMovedSamples = 0;
    FNumNewFolders = 0;
    FMoves.Reset(fileSystems.Unmounted(mounts));
    FFoldersMovedFrom.clear();
    FBatch.clear();
    FNewPath.clear();
    FReadAhead = std::make_unique<TReadAhead<TScanJob>>(
        ReadAheadFiles, [reader = FReader, beforeReading = StorageHooks.BeforeReading](TScanJob& job) {
            ReadProperties(reader, beforeReading, job);
        });
    try {
        if (!FCancel)
            Walk(Directories);
        FinishJobs(TFinish::All);
        WriteBatch(); // also after a stop: what was read is recorded
        DeleteFoldersMovedFrom();
    } catch (...) {
        EndThreads();
        ReportCommitted();
        throw;
    }
    EndThreads();
}

void TSampleScanner::Walk(const QStringList& directories) {
    {
        const std::lock_guard lock(FWalkMutex);
        FWalk = std::make_unique<TBackgroundWalk>(OutermostDirectories(directories), FExtensionMasks,
                                                  StorageHooks.BeforeListing);
    }
    const TWalkEvent* event = nullptr;
    // After each event, and after each slice of waiting for a slow walk.
    while (!FCancel && FWalk->Next(PumpSlice, event)) {
        if (event)
            Dispatch(*event);
        Pump();
    }
}

void TSampleScanner::Pump() {
    if (OnPump)
        OnPump();
}

void TSampleScanner::EndThreads() {
    {
        const std::lock_guard lock(FWalkMutex);
        FWalk.reset();
    }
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
        QueueProblem(event.Directory, event.Name,
                     QStringLiteral("The file name is not valid UTF-8, so the file cannot be recorded"));
        break;
    case TWalkEvent::TKind::SkippedFolder:
        QueueFolderProblem(event.Directory, event.Reason);
        break;
    }
}

void TSampleScanner::LoadFileTypeExtensions() {
    FFileTypeExtensions.clear();
    QStringList extensions;
    for (const TFileTypeExtension& entry : FWriter.EnabledFileTypeExtensions()) {
        FFileTypeExtensions.try_emplace(entry.Extension.toLower().toStdString(),
                                        entry); // the first one counts
        extensions.append(entry.Extension);
    }
    FExtensionMasks = extensions;
}

void TSampleScanner::BeginDirectory(const QString& directory) {
    FPathID = -1;
    FPathResolved = false;
    if (OnBeginDirectory)
        OnBeginDirectory(directory);
}

// Runs for every file the walk reports, so an unchanged file costs no strings at all.
void TSampleScanner::FoundFile(const TFoundFile& file) {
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
    if (!FPathResolved)
        ResolvePath(file.Directory);
    // Every reported file has an extension, so its file name is already "name.extension".
    const auto existing = FSamplesInThisPath.find(BytesOf(file.Name));
    TScanJob job;
    job.Kind = TScanJob::TKind::Insert;
    if (existing != FSamplesInThisPath.end()) {
        const TSampleInPath& sample = existing->second;
        if (SameMillisecond(sample.ModifiedDateTime, file.ModifiedMs) && !sample.ForceRescan) {
            if (file.Identity.Known() && file.Identity != sample.Identity)
                QueueIdentity(sample.ID, file);
            return; // unchanged
        }
        job.Kind = TScanJob::TKind::Update;
        job.SampleID = sample.ID;
    } else if (const std::optional<TMoveCandidate> moved = FMoves.Find(file)) {
        job.Kind = TScanJob::TKind::Move;
        job.SampleID = moved->ID;
        job.NeedsReading = !SameMillisecond(moved->Modified, file.ModifiedMs) || moved->Size != file.Size;
        FFoldersMovedFrom.insert(moved->PathID);
    }
    job.Directory = file.Directory;
    job.FileName = BytesOf(file.Name);
    job.Type = type;
    job.PathID = FPathID;
    job.ModifiedMs = file.ModifiedMs;
    job.Size = file.Size;
    job.Identity = file.Identity;
    Queue(std::move(job));
}

// A cheap write without reading the file: the next move of it is then known by its identity.
void TSampleScanner::QueueIdentity(qint64 sampleID, const TFoundFile& file) {
    TScanJob job;
    job.Kind = TScanJob::TKind::Identity;
    job.Directory = file.Directory;
    job.FileName = BytesOf(file.Name);
    job.SampleID = sampleID;
    job.Identity = file.Identity;
    job.NeedsReading = false;
    Queue(std::move(job));
}

void TSampleScanner::QueueProblem(const QString& directory, std::string fileName, const QString& reason) {
    TScanJob job;
    job.Directory = directory;
    job.FileName = std::move(fileName);
    job.Problems.append(reason);
    Queue(std::move(job));
}

void TSampleScanner::QueueFolderProblem(const QString& folder, const QString& reason) {
    TScanJob job;
    job.Kind = TScanJob::TKind::FolderProblem;
    job.Directory = folder;
    job.Problems.append(reason);
    Queue(std::move(job));
}

void TSampleScanner::Queue(TScanJob job) {
    if (FReadAhead->Full())
        FinishJobs(TFinish::Ready);
    if (FCancel)
        return;
    FReadAhead->Push(std::move(job));
    FinishJobs(TFinish::Ready);
}

// Records the files whose reading is done, in the order they were found: all of
// them, or those ready now (waiting only while the queue is full). It pumps after
// each file and after each slice of waiting for a slow read; a stop drops the rest.
void TSampleScanner::FinishJobs(TFinish which) {
    while (!FCancel && !FReadAhead->Empty()) {
        const bool wait = which == TFinish::All || FReadAhead->Full();
        TScanJob* job = FReadAhead->Front(wait ? PumpSlice : std::chrono::milliseconds::zero());
        if (!job && !wait)
            return;
        if (job) {
            TScanJob finished = std::move(*job);
            FReadAhead->Pop();
            FinishJob(std::move(finished));
        }
        Pump();
    }
    if (FCancel)
        FReadAhead->Cancel(); // files not yet recorded are left for the next scan
}

void TSampleScanner::FinishJob(TScanJob job) {
    for (const QString& problem : job.Problems) {
        if (job.Kind == TScanJob::TKind::FolderProblem)
            FErrorLog.AppendFolder(job.Directory, problem);
        else
            LogScanError(Utf8Text(job.Name()), Utf8Text(job.Extension()), problem, job.Directory);
    }
    if (job.Kind == TScanJob::TKind::Problem || job.Kind == TScanJob::TKind::FolderProblem || !job.ReadOk)
        return;
    Count(job);
    FBatch.push_back(std::move(job));
    if (OnCountsChanged)
        OnCountsChanged();
    if (FBatch.size() >= WritesPerTransaction)
        WriteBatch();
}

void TSampleScanner::Count(const TScanJob& job) {
    switch (job.Kind) {
    case TScanJob::TKind::Insert:
        ++FNumNewSamples;
        break;
    case TScanJob::TKind::Update:
        ++FNumUpdatedSamples;
        break;
    case TScanJob::TKind::Move:
        ++FNumMovedSamples;
        break;
    default:
        break;
    }
}

// The first file of a directory that gets this far finds its Path row; a
// folder new to the library gets its row with its first batch (PathID -1).
void TSampleScanner::ResolvePath(const QString& directory) {
    FPathResolved = true;
    FPathID = FWriter.FindPathID(directory);
    if (FPathID != -1)
        LoadSamplesInPath();
    else
        FSamplesInThisPath.clear();
}

void TSampleScanner::LoadSamplesInPath() {
    FSamplesInThisPath.clear();
    FWriter.ForEachSampleInPath(FPathID, [this](const TScanWriter::TSampleRow& row) {
        std::string key; // "name.extension", as the walk reports it
        key.reserve(row.Name.size() + 1 + row.Extension.size());
        key.append(row.Name).append(1, '.').append(row.Extension);
        FSamplesInThisPath.insert_or_assign(
            std::move(key), TSampleInPath{row.ID, row.ModifiedJulianDay, row.ForceRescan, row.Identity});
    });
}

TScannedSample TSampleScanner::ScannedSample(const TScanJob& job) {
    return {job.Name(), job.Extension(), job.PathID, job.Type.FileTypeID,
            job.Info,   job.ModifiedMs,  job.Size,   job.Identity};
}

void TSampleScanner::LogScanError(const QString& name, const QString& extension, const QString& reason,
                                  const QString& directory) {
    FErrorLog.Append(directory, name, extension, reason);
}

// A batch is written in one short transaction, so that the library's write
// lock is held for the writing alone, never while files are read: the user's
// edits on the window's connection wait milliseconds at most. What was written
// before a failure stays, and others hear of it; a commit the failure made
// impossible leaves nothing to hear of, and reading those samples again costs
// only the reading.
void TSampleScanner::WriteBatch() {
    if (FBatch.empty())
        return;
    if (StorageHooks.BeforeCommitting)
        StorageHooks.BeforeCommitting();
    {
        TTransaction transaction(FDB, TTransaction::TOnExit::Commit);
        for (TScanJob& job : FBatch)
            WriteJob(job);
        FBatch.clear();
        transaction.Commit();
    }
    ReportCommitted();
}

void TSampleScanner::WriteJob(TScanJob& job) {
    if (job.Kind == TScanJob::TKind::Identity) {
        FWriter.RecordIdentity(job.SampleID, job.Identity);
        return;
    }
    if (job.PathID == -1)
        job.PathID = NewPathID(job.Directory);
    const TScannedSample sample = ScannedSample(job);
    if (job.Kind == TScanJob::TKind::Insert)
        FWriter.InsertSample(sample);
    else if (job.Kind == TScanJob::TKind::Update)
        FWriter.UpdateSample(job.SampleID, sample);
    else {
        FWriter.MoveSample(job.SampleID, sample);
        if (job.NeedsReading)
            FWriter.UpdateSample(job.SampleID, sample);
    }
}

// Once everything is written, so that no file still on its way to the library
// is left pointing at a folder taken away.
void TSampleScanner::DeleteFoldersMovedFrom() {
    if (FFoldersMovedFrom.empty())
        return;
    TTransaction transaction(FDB);
    for (const qint64 pathID : FFoldersMovedFrom)
        FWriter.DeletePathIfEmpty(pathID);
    transaction.Commit();
    FFoldersMovedFrom.clear();
}

// A folder's Path row is written in the transaction of its first samples, so
// that a folder never stands in the library without them, and a thousand new
// folders cost no thousand commits of their own.
qint64 TSampleScanner::NewPathID(const QString& directory) {
    if (directory != FNewPath) {
        FNewPath = directory;
        FNewPathID = FWriter.InsertPath(directory);
        ++FNumNewFolders;
    }
    return FNewPathID;
}

void TSampleScanner::ReportCommitted() {
    std::vector<qint64> written = FWriter.TakeWrittenSampleIDs();
    if (OnCommitted && !written.empty())
        OnCommitted(std::move(written));
}
