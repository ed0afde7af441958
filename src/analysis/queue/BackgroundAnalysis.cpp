/*
 * Analyses the library's pending samples on background threads and stores the results in batches.
 * The constructor starts a detached thread running TShared::Run, which opens its own database
 * connection, clears orphaned rows and fetches the pending jobs. Run then starts the workers and
 * acts as the sole writer until they end or a stop is asked for. Workers claim jobs by index,
 * analyse them at idle priority and queue the results; the writer commits them and records their
 * sample IDs for TakeCommittedSampleIDs. All state sits in one TShared guarded by Mutex and
 * signalled through Changed, and every thread holds a shared_ptr to it, so it outlives the
 * TBackgroundAnalysis object.
 */
#include "analysis/queue/BackgroundAnalysis.h"

#include "analysis/AnalysisBytes.h"
#include "analysis/queue/StoredAnalysis.h"
#include "core/DetachedWork.h"
#include "db/AnalysisTable.h"
#include "db/CorrectionTable.h"
#include "db/SqliteConnection.h"
#include "db/Transaction.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// Analysis takes whatever the processors have left over: the window, the scan
// and above all the preview's feeder come first. SCHED_IDLE is open to every
// user on Linux; where it is refused the thread is at least niced.
void LowerThisThreadsPriority() {
    // SCHED_IDLE takes a static priority of 0, hence the zeroed param. On Linux, setpriority with
    // a thread ID affects only that thread.
    sched_param param{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

TSampleAnalysis Analysed(const TBackgroundAnalysis::TSetup& setup, const QString& path) {
    // A throwing analysis becomes a result carrying the error text, so one bad file does not end
    // the worker.
    try {
        return setup.Analyse(path);
    } catch (const std::exception& e) {
        TSampleAnalysis failed;
        failed.Error = QString::fromUtf8(e.what());
        return failed;
    }
}

} // namespace

struct TBackgroundAnalysis::TShared {
    explicit TShared(TSetup setup) : Setup(std::move(setup)) {}

    const TSetup Setup;
    mutable std::mutex Mutex;
    mutable std::condition_variable Changed;
    TAnalysisProgress Progress;
    std::vector<TAnalysisJob> Jobs;
    // The index of the next unclaimed job; each job is handed out once, in order.
    size_t NextJob = 0;
    std::vector<TStoredAnalysis> Results; // analysed, not yet stored
    // Sample IDs committed since the last TakeCommittedSampleIDs.
    std::vector<qint64> Committed;
    int WorkersRunning = 0;
    bool StopRequested = false;
    TClock::time_point Started;
    // The total time spent in finished pauses, which the rate leaves out.
    TClock::duration PausedFor{};
    TClock::time_point PausedSince;

    static void Run(const std::shared_ptr<TShared>& self);
    bool StartWorkers(const std::shared_ptr<TShared>& self, std::vector<TAnalysisJob> jobs);
    void Work();
    bool NextJobToDo(TAnalysisJob& job);
    void WriteResults(TLibraryConnection& db);
    void Store(TLibraryConnection& db, std::vector<TStoredAnalysis> batch);
    void UpdateRate();
    void Finish(const QString& failure);
};

void TBackgroundAnalysis::TShared::Run(const std::shared_ptr<TShared>& self) {
    QString failure;
    try {
        TLibraryConnection db;
        db.SetDatabaseName(self->Setup.LibraryPath);
        db.Open();
        db.PrepareForBackgroundWriting();
        TAnalysisTable table(db);
        table.DeleteOrphans();
        TCorrectionTable(db).DeleteOrphans();
        // If a stop came first or nothing is pending, no worker starts and nothing is written, but
        // the checkpoint still runs.
        if (self->StartWorkers(self, table.Pending(AnalysisVersion)))
            self->WriteResults(db);
        db.Execute("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("An unexpected problem occurred");
    }
    // Runs on every path, including after an exception, so that Finished is set and WaitFinished
    // wakes.
    self->Finish(failure);
}

bool TBackgroundAnalysis::TShared::StartWorkers(const std::shared_ptr<TShared>& self,
                                                std::vector<TAnalysisJob> jobs) {
    const std::lock_guard lock(Mutex);
    if (StopRequested || jobs.empty())
        return false;
    Progress.Total = int(jobs.size());
    Jobs = std::move(jobs);
    Started = TClock::now();
    // A pause that began before the jobs arrived is counted from Started, the point the rate is
    // measured from.
    if (Progress.Paused)
        PausedSince = Started;
    // At least one worker and never more than there are jobs; for example, 8 workers and 3 jobs
    // give 3.
    WorkersRunning = std::clamp(Setup.Workers, 1, Progress.Total);
    for (int worker = 0; worker < WorkersRunning; ++worker)
        std::thread([self, work = TDetachedWork::Begin()] { self->Work(); }).detach();
    return true;
}

void TBackgroundAnalysis::TShared::Work() {
    LowerThisThreadsPriority();
    TAnalysisJob job;
    while (NextJobToDo(job)) {
        TStoredAnalysis stored = StoredAnalysisOf(job, Analysed(Setup, job.Path));
        {
            const std::lock_guard lock(Mutex);
            // After a stop, the writer may already have taken its last batch, so this result is
            // dropped.
            if (StopRequested)
                break; // the writer has gone: nothing more is stored
            Results.push_back(std::move(stored));
        }
        Changed.notify_all();
    }
    {
        const std::lock_guard lock(Mutex);
        // A worker pushes its last result before decrementing, and both happen under Mutex. The
        // writer seeing zero therefore finds every result already in Results.
        --WorkersRunning;
    }
    Changed.notify_all();
}

bool TBackgroundAnalysis::TShared::NextJobToDo(TAnalysisJob& job) {
    std::unique_lock lock(Mutex);
    // Blocks while paused; a stop also wakes it and ends the loop.
    Changed.wait(lock, [this] { return StopRequested || !Progress.Paused; });
    if (StopRequested || NextJob >= Jobs.size())
        return false;
    job = Jobs[NextJob++];
    return true;
}

// Commits a batch when it is full, when BatchMs has passed with results in hand,
// and a last one when the workers are done or a stop is asked for.
void TBackgroundAnalysis::TShared::WriteResults(TLibraryConnection& db) {
    for (bool last = false; !last;) {
        std::vector<TStoredAnalysis> batch;
        {
            std::unique_lock lock(Mutex);
            // Wakes on a full batch, on a stop, when the last worker ends, or after BatchMs. A
            // timeout with nothing queued yields an empty batch, which Store ignores.
            Changed.wait_for(lock, std::chrono::milliseconds(Setup.BatchMs), [this] {
                return StopRequested || WorkersRunning == 0 || int(Results.size()) >= Setup.BatchSize;
            });
            batch = std::exchange(Results, {});
            // Read under the same lock as the batch, so the final batch holds everything the
            // workers queued.
            last = StopRequested || WorkersRunning == 0;
        }
        Store(db, std::move(batch));
    }
}

void TBackgroundAnalysis::TShared::Store(TLibraryConnection& db, std::vector<TStoredAnalysis> batch) {
    if (batch.empty())
        return;
    // The database write runs outside Mutex so workers and progress queries are not held up. Done
    // and Committed change only after the commit succeeds, and an exception here ends Run with a
    // failure.
    TTransaction transaction(db);
    TAnalysisTable(db).Write(batch);
    transaction.Commit();
    const std::lock_guard lock(Mutex);
    for (const TStoredAnalysis& stored : batch)
        Committed.push_back(stored.Sample.Value());
    Progress.Done += int(batch.size());
    UpdateRate();
}

// The rate counts the time spent analysing, not the time paused.
void TBackgroundAnalysis::TShared::UpdateRate() {
    // For example, 100 s since Started, 20 s of earlier pauses and 10 s into a current pause leave
    // 70 s busy.
    TClock::duration busy = TClock::now() - Started - PausedFor;
    if (Progress.Paused)
        busy -= TClock::now() - PausedSince;
    const double seconds = std::chrono::duration<double>(busy).count();
    if (seconds <= 0 || Progress.Done == 0)
        return;
    // For example, 140 done in 70 s gives 2 a second, and with 500 in total, 180 s left.
    Progress.SamplesPerSecond = Progress.Done / seconds;
    Progress.SecondsLeft = (Progress.Total - Progress.Done) / Progress.SamplesPerSecond;
}

void TBackgroundAnalysis::TShared::Finish(const QString& failure) {
    {
        const std::lock_guard lock(Mutex);
        StopRequested = true; // workers still in a file store nothing after this
        Progress.Finished = true;
        Progress.Failure = failure;
        // Time left drops to zero only when every job was stored without failure.
        if (failure.isEmpty() && Progress.Done == Progress.Total)
            Progress.SecondsLeft = 0;
    }
    Changed.notify_all();
}

TBackgroundAnalysis::TBackgroundAnalysis(TSetup setup)
    : FShared(std::make_shared<TShared>(std::move(setup))) {
    // The thread keeps its own copy of FShared, so Run can continue after this object is
    // destroyed.
    std::thread([shared = FShared, work = TDetachedWork::Begin()] { TShared::Run(shared); }).detach();
}

TBackgroundAnalysis::~TBackgroundAnalysis() {
    // The destructor only asks for a stop and does not wait: the threads finish on the shared
    // state they hold.
    Stop();
}

void TBackgroundAnalysis::Stop() {
    {
        const std::lock_guard lock(FShared->Mutex);
        // Workers finish their current file and store nothing more; the writer commits what is
        // queued, then Run checkpoints and finishes.
        FShared->StopRequested = true;
    }
    FShared->Changed.notify_all();
}

void TBackgroundAnalysis::SetPaused(bool paused) {
    {
        const std::lock_guard lock(FShared->Mutex);
        // Setting the same state twice is ignored, so PausedSince is not restarted and pause time
        // is not counted twice.
        if (FShared->Progress.Paused == paused)
            return;
        FShared->Progress.Paused = paused;
        if (paused)
            FShared->PausedSince = TClock::now();
        else
            FShared->PausedFor += TClock::now() - FShared->PausedSince;
    }
    FShared->Changed.notify_all();
}

TAnalysisProgress TBackgroundAnalysis::Progress() const {
    const std::lock_guard lock(FShared->Mutex);
    return FShared->Progress;
}

std::vector<qint64> TBackgroundAnalysis::TakeCommittedSampleIDs() {
    const std::lock_guard lock(FShared->Mutex);
    // Hands out the IDs and clears the list, so each ID is returned once.
    return std::exchange(FShared->Committed, {});
}

bool TBackgroundAnalysis::WaitFinished(int timeoutMs) const {
    std::unique_lock lock(FShared->Mutex);
    // True if the analysis finished within the timeout.
    return FShared->Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [this] { return FShared->Progress.Finished; });
}

int TBackgroundAnalysis::WorkersFor(int setting) {
    // hardware_concurrency may report 0, hence the floor of one core.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    return std::clamp(setting, 1, cores);
}
