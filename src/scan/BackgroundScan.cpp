/*
 * Runs a sample scan on a detached thread that opens its own library connection, while the owning
 * object reads progress, collects committed sample IDs and requests a stop. Everything the thread
 * touches lives in TShared. The owner and the thread each hold it through a shared_ptr, and one
 * mutex guards it. The scanner's callbacks copy the directory, the counts and the committed IDs
 * into it. Run opens the database and scans, then marks Progress finished and wakes WaitFinished
 * before running a passive WAL checkpoint.
 */
#include "scan/BackgroundScan.h"

#include "core/DetachedWork.h"
#include "db/LogCheckpoints.h"
#include "db/SqliteConnection.h"
#include "scan/SampleScanner.h"
#include "scan/ScanErrorLog.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The thread holds its own pointer to this, so it outlasts a TBackgroundScan destroyed while the
// scan is still running.
struct TBackgroundScan::TShared {
    explicit TShared(TSetup setup) : Setup(std::move(setup)) {}

    const TSetup Setup;
    mutable std::mutex Mutex;
    mutable std::condition_variable FinishedChanged;
    TScanProgress Progress;
    std::vector<qint64> Committed;
    // Set only under Mutex while scanner.Scan runs, so Stop can reach a scanner that lives on the
    // scanning thread's stack.
    TSampleScanner* Scanner = nullptr; // while it runs
    bool StopRequested = false;

    void Run();
    void Scan(TLibraryConnection& db);
    void Finish(const QString& failure);
};

void TBackgroundScan::TShared::Run() {
    QString failure;
    TLibraryConnection db;
    std::optional<TLogCheckpoints> checkpoints; // the scan never waits for one
    try {
        db.SetDatabaseName(Setup.LibraryPath);
        db.SetOneThreadOnly(true); // this thread's alone
        db.Open();
        db.PrepareForBackgroundWriting();
        checkpoints.emplace(db);
        Scan(db);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("An unexpected problem occurred");
    }
    Finish(failure);
    // Everything is committed: the summary need not wait while the rest of the
    // log is folded into the file and flushed to the disk. A checkpoint that
    // cannot run now is made by the next writer.
    checkpoints.reset();
    // A checkpoint that fails is ignored, because the result has already been reported.
    try {
        if (db.Connected())
            db.Execute("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const std::exception&) {
    }
}

void TBackgroundScan::TShared::Scan(TLibraryConnection& db) {
    TScanErrorLog errorLog(Setup.ErrorLogFileName);
    TSampleScanner scanner(db, Setup.Reader, errorLog);
    scanner.StorageHooks = Setup.StorageHooks;
    scanner.OnBeginDirectory = [this](const QString& directory) {
        const std::lock_guard lock(Mutex);
        Progress.Directory = directory;
    };
    scanner.OnCountsChanged = [this, &scanner] {
        const std::lock_guard lock(Mutex);
        Progress.NewSamples = scanner.NumNewSamples();
        Progress.UpdatedSamples = scanner.NumUpdatedSamples();
    };
    // IDs accumulate until TakeCommittedSampleIDs empties them.
    scanner.OnCommitted = [this](std::vector<qint64> ids) {
        const std::lock_guard lock(Mutex);
        Committed.insert(Committed.end(), ids.begin(), ids.end());
    };
    {
        // This is checked under the same lock Stop takes. A Stop that came earlier ends the scan
        // here; a later one finds Scanner set and stops it directly.
        const std::lock_guard lock(Mutex);
        if (StopRequested)
            return;
        Scanner = &scanner;
    }
    struct TForget { // the scanner goes when this scope ends, also by an exception
        TShared& Shared;
        ~TForget() {
            const std::lock_guard lock(Shared.Mutex);
            Shared.Scanner = nullptr;
        }
    } forget{*this};
    scanner.Scan(Setup.Directories);
}

void TBackgroundScan::TShared::Finish(const QString& failure) {
    {
        const std::lock_guard lock(Mutex);
        Progress.Finished = true;
        Progress.Failure = failure;
    }
    // WaitFinished reads Finished under the mutex in its predicate, so notifying after the lock is
    // released loses no wake-up.
    FinishedChanged.notify_all();
}

TBackgroundScan::TBackgroundScan(TSetup setup) : FShared(std::make_shared<TShared>(std::move(setup))) {
    // The lambda captures a copy of FShared, so TShared lives until Run returns even when this
    // object is gone first.
    std::thread([shared = FShared, work = TDetachedWork::Begin()] { shared->Run(); }).detach();
}

TBackgroundScan::~TBackgroundScan() {
    // This only requests a stop and never joins; the thread ends on its own.
    Stop();
}

void TBackgroundScan::Stop() {
    const std::lock_guard lock(FShared->Mutex);
    FShared->StopRequested = true;
    if (FShared->Scanner)
        FShared->Scanner->Stop();
}

TScanProgress TBackgroundScan::Progress() const {
    const std::lock_guard lock(FShared->Mutex);
    return FShared->Progress;
}

std::vector<qint64> TBackgroundScan::TakeCommittedSampleIDs() {
    const std::lock_guard lock(FShared->Mutex);
    // The collected IDs are returned and an empty vector is left behind, so each ID is handed out
    // once.
    return std::exchange(FShared->Committed, {});
}

bool TBackgroundScan::WaitFinished(int timeoutMs) const {
    std::unique_lock lock(FShared->Mutex);
    // Returns true at once when Finished is already set, and false when the timeout passes first.
    return FShared->FinishedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [this] { return FShared->Progress.Finished; });
}
