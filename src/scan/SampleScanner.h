#pragma once

#include "db/ScanWriter.h"
#include "db/Transaction.h"
#include "scan/BytesHash.h"
#include "scan/FileEnumerator.h"
#include "scan/MovedFileMatcher.h"
#include "scan/SampleProperties.h"
#include "scan/StorageHooks.h"

#include <QList>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

class TLibraryConnection;
class TScanErrorLog;
struct TScanJob;
struct TWalkEvent;
class TBackgroundWalk;
template <typename TJob> class TReadAhead;

// A sample the library already holds for the directory being walked.
struct TSampleInPath {
    qint64 ID = 0;
    double ModifiedDateTime = 0; // as stored: a Julian day number of local time
    bool ForceRescan = false;
    TFileIdentity Identity;
};

// Brings the library up to date with the sample files under some directories:
// new files are added, changed (or flagged) ones read again, unchanged ones cost
// no database access at all. A file new to its place that is a recorded sample
// moved there (TMovedFileMatcher) takes that sample's row along, with
// everything the user gave it; unchanged, it is not even read. A problem with one file goes to the scan error
// log and never stops the scan. Samples are written 200 to a transaction, and what was read is written also
// when the scan is stopped; what was written before a failure stays. Files are read on a worker thread a
// little ahead of the walk, so that reading them overlaps with writing the library; they are recorded, and
// their problems logged, in the order the walk found them. The scan never waits on the walk or on the reading
// without a bound: however slow the storage, OnPump runs at least every PumpSlice, and Stop ends the scan
// without waiting for the disk.
class TSampleScanner {
public:
    static constexpr std::chrono::milliseconds PumpSlice{10};

    std::function<void(const QString& Directory)> OnBeginDirectory;
    // After everything the walk reports, every file recorded and every
    // PumpSlice of waiting: a chance to keep the window responsive. It may call Stop.
    std::function<void()> OnPump;
    // After every sample read and counted, before it is written with its batch.
    std::function<void()> OnCountsChanged;
    // After each commit, with the samples it wrote: other connections' copies
    // of their rows are out of date from here on.
    std::function<void(std::vector<qint64> SampleIDs)> OnCommitted;
    // Set before Scan; empty in the program.
    TStorageHooks StorageHooks;

    TSampleScanner(TLibraryConnection& db, const TSamplePropertiesReader& reader, TScanErrorLog& errorLog);
    ~TSampleScanner();

    // Walks the directories (each folder once) and records what it finds.
    void Scan(const QStringList& Directories);
    // May be called from any thread.
    void Stop();
    bool Cancelled() const { return FCancel; }
    int NumNewSamples() const { return FNumNewSamples; }
    int NumUpdatedSamples() const { return FNumUpdatedSamples; }
    int NumMovedSamples() const { return FNumMovedSamples; }
    // Folders the library did not hold before this scan.
    int NumNewFolders() const { return FNumNewFolders; }

private:
    void LoadFileTypeExtensions();
    void Walk(const QStringList& directories);
    void Dispatch(const TWalkEvent& event);
    void Pump();
    void EndThreads();
    void BeginDirectory(const QString& directory);
    void FoundFile(const TFoundFile& file);
    void ProcessFile(const TFoundFile& file, const TFileTypeExtension& type);
    void QueueIdentity(qint64 sampleID, const TFoundFile& file);
    void Count(const TScanJob& job);
    void WriteJob(TScanJob& job);
    void DeleteFoldersMovedFrom();
    void ResolvePath(const QString& directory);
    void LoadSamplesInPath();
    void Queue(TScanJob job);
    // fileName: UTF-8 bytes as found, which need not be valid.
    void QueueProblem(const QString& directory, std::string fileName, const QString& reason);
    void QueueFolderProblem(const QString& folder, const QString& reason);
    enum class TFinish { Ready, All };
    void FinishJobs(TFinish which);
    void FinishJob(TScanJob job);
    void WriteBatch();
    qint64 NewPathID(const QString& directory);
    static TScannedSample ScannedSample(const TScanJob& job);
    void LogScanError(const QString& name, const QString& extension, const QString& reason,
                      const QString& directory);
    void ReportCommitted();

    TLibraryConnection& FDB;
    const TSamplePropertiesReader& FReader;
    TScanErrorLog& FErrorLog;
    std::mutex FWalkMutex;                            // Stop reaches the walk from other threads
    std::unique_ptr<TBackgroundWalk> FWalk;           // during Scan
    std::unique_ptr<TReadAhead<TScanJob>> FReadAhead; // during Scan
    TScanWriter FWriter;
    TMovedFileMatcher FMoves;
    std::unordered_set<qint64> FFoldersMovedFrom;      // their Path rows go once the scan wrote everything
    std::vector<TScanJob> FBatch;                      // read, to be written in the next transaction
    TBytesMap<TFileTypeExtension> FFileTypeExtensions; // by lower-case extension
    QStringList FExtensionMasks;
    TBytesMap<TSampleInPath> FSamplesInThisPath; // by "name.extension", exactly as on disk
    qint64 FPathID = -1;                         // -1: the folder is new to the library
    bool FPathResolved = false;
    QString FNewPath; // the last folder whose Path row this scan wrote, and its ID
    qint64 FNewPathID = -1;
    std::atomic<bool> FCancel = false;
    std::atomic<int> FNumNewSamples = 0;
    std::atomic<int> FNumUpdatedSamples = 0;
    std::atomic<int> FNumMovedSamples = 0;
    std::atomic<int> FNumNewFolders = 0;
};
