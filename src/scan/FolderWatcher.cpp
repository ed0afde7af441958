/*
 * Keeps the library in step with the scan folders on a detached thread that has its own library
 * connection; the owner reaches that thread only through TShared's mutex, its flags and the
 * eventfd. TWatchLoop first watches each outermost scan folder through TInotifyTree and registers
 * interval rescans for trees beyond the watch limit or on network shares, then sleeps in poll on
 * the inotify and wake descriptors. Events gather in a TWatchBatch. Once the batch is due, new
 * folders are watched, changed and new folders are scanned, samples whose files are still gone are
 * deleted in one transaction, and the result goes to OnWritten under the mutex. Stop sets a flag,
 * clears the callback, stops a running scanner and writes to the eventfd so that poll returns.
 */
#include "scan/FolderWatcher.h"

#include "core/ChLog.h"
#include "core/DetachedWork.h"
#include "core/MountTable.h"
#include "db/FolderTable.h"
#include "db/GoneSampleCandidates.h"
#include "db/SampleTable.h"
#include "db/SqliteConnection.h"
#include "db/Transaction.h"
#include "scan/InotifyTree.h"
#include "scan/SampleScanner.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"
#include "scan/WatchBatch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// Rounds up so that poll never wakes just before the deadline and spins. For example, 1.2 ms left
// gives 2. The clamp turns a past deadline into 0 and keeps a far one within an int.
int MillisecondsUntil(TClock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - TClock::now()).count();
    return int(std::clamp<qint64>(left, 0, 24 * 3600 * 1000));
}

} // namespace

// Everything the watch's thread uses: the owner only asks it to stop, so that a
// batch held up by its storage ends on its own later.
struct TFolderWatcher::TShared {
    TShared(TSetup setup, TOnWritten onWritten)
        : Setup(std::move(setup)), OnWritten(std::move(onWritten)),
          Wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    // Stop writes 1 to this eventfd to make it readable; nothing reads it back, because the loop
    // returns as soon as it sees the stop.
    ~TShared() { ::close(Wake); }

    const TSetup Setup;
    mutable std::mutex Mutex;
    mutable std::condition_variable WatchingChanged;
    TOnWritten OnWritten;              // cleared by Stop
    TSampleScanner* Scanner = nullptr; // while a batch runs
    bool StopRequested = false;
    // Watching releases WaitWatching and Ended releases the destructor; both change only under
    // Mutex and are followed by WatchingChanged.notify_all.
    bool Watching = false;
    bool Ended = false;
    QStringList RescannedAtInterval;
    const int Wake;

    void Run();
    void Stop();
    bool Stopped() const {
        const std::lock_guard lock(Mutex);
        return StopRequested;
    }
};

// The watch's thread: one loop that sleeps in poll until the kernel reports a
// change, the batch is due or the owner stops it.
class TWatchLoop {
public:
    TWatchLoop(TFolderWatcher::TShared& shared, TLibraryConnection& db, TScanErrorLog& errorLog)
        : FShared(shared), FSetup(shared.Setup), FDB(db), FScanner(db, shared.Setup.Scan.Reader, errorLog),
          FBatch(FSetup.Settle, FSetup.LongestWait) {}

    void Run();

private:
    void WatchRoots();
    void WatchTree(const QString& folder, const QString& root);
    void RescanIfShared(const QString& root, const QList<TMount>& mounts);
    // True when root was not rescanned at its interval already.
    bool AddRescan(const QString& root);
    std::chrono::milliseconds IntervalOf(const QString& root) const;
    void RescanDue();
    int Timeout() const;
    void ApplyBatch();
    void Scan(QStringList folders, TWatchReport& report);
    void RemoveGoneSamples(TWatchReport& report);
    void Report(TWatchReport report);

    TFolderWatcher::TShared& FShared;
    const TFolderWatcher::TSetup& FSetup;
    TLibraryConnection& FDB;
    TSampleScanner FScanner;
    TInotifyTree FTree;
    TWatchBatch FBatch;
    QStringList FRoots;
    // Beyond the watch limit, or on a network share: scanned again at an interval.
    struct TRescan {
        QString Root;
        std::chrono::milliseconds Interval;
        TClock::time_point Due;
    };
    std::vector<TRescan> FRescans;
};

void TWatchLoop::Run() {
    WatchRoots();
    // The second Stopped check after poll matters: a Stop that arrives during the sleep must not
    // start a batch.
    while (!FShared.Stopped()) {
        // When the inotify instance could not be made, its descriptor is -1 and poll ignores that
        // entry, so only the wake descriptor and the timeout remain.
        pollfd descriptors[] = {{FTree.Descriptor(), POLLIN, 0}, {FShared.Wake, POLLIN, 0}};
        ::poll(descriptors, 2, Timeout());
        if (FShared.Stopped())
            return;
        const TClock::time_point now = TClock::now();
        // Every event ready now is noted with the same time stamp, which decides when the batch
        // falls due.
        for (const TTreeEvent& event : FTree.Read())
            FBatch.Note(event, FRoots, now);
        if (!FBatch.Empty() && now >= FBatch.DueAt())
            ApplyBatch();
        RescanDue();
    }
}

// A root whose interval is zero or less is never due. All due roots are scanned together and
// reported as one batch.
void TWatchLoop::RescanDue() {
    QStringList due;
    for (const TRescan& rescan : FRescans)
        if (rescan.Interval.count() > 0 && TClock::now() >= rescan.Due)
            due.append(rescan.Root);
    if (due.isEmpty())
        return;
    TWatchReport report;
    Scan(due, report);
    Report(std::move(report));
    // The next due time counts from the end of the scan, so a scan longer than the interval does
    // not make the root due again at once.
    for (TRescan& rescan : FRescans)
        if (due.contains(rescan.Root))
            rescan.Due = TClock::now() + rescan.Interval;
}

void TWatchLoop::WatchRoots() {
    FScanner.StorageHooks = FSetup.Scan.StorageHooks;
    FRoots = OutermostDirectories(FSetup.Scan.Directories);
    // The trailing "/" keeps the prefix test in ApplyBatch exact: "/a/bc/x" does not start with
    // "/a/b/".
    for (QString& root : FRoots)
        if (!root.endsWith(QLatin1Char('/')))
            root.append(QLatin1Char('/'));
    const QList<TMount> mounts = CurrentMounts();
    for (const QString& root : std::as_const(FRoots)) {
        WatchTree(root, root);
        RescanIfShared(root, mounts);
    }
    // Watching and the list of interval rescans are published together under the mutex, so a
    // caller released by WaitWatching sees the full list.
    const std::lock_guard lock(FShared.Mutex);
    FShared.Watching = true;
    for (const TRescan& rescan : FRescans)
        FShared.RescannedAtInterval.append(rescan.Root);
    FShared.WatchingChanged.notify_all();
}

void TWatchLoop::WatchTree(const QString& folder, const QString& root) {
    // AddTree fails only at the watch limit. The warning is logged only when the root is newly
    // added to the rescans, so later new folders under the same root that hit the limit do not log
    // again.
    if (!FTree.AddTree(folder) && AddRescan(root))
        Log.SendWarning(TFolderWatcher::WatchLimitText(root, IntervalOf(root)));
}

bool TWatchLoop::AddRescan(const QString& root) {
    if (std::any_of(FRescans.begin(), FRescans.end(), [&](const TRescan& r) { return r.Root == root; }))
        return false;
    const std::chrono::milliseconds interval = IntervalOf(root);
    FRescans.push_back({root, interval, TClock::now() + interval});
    return true;
}

// The settings may name a scan folder with or without its final "/".
std::chrono::milliseconds TWatchLoop::IntervalOf(const QString& root) const {
    // The roots end with "/", so a key "/music" matches the root "/music/" through the second
    // comparison.
    for (auto own = FSetup.RescanIntervals.begin(); own != FSetup.RescanIntervals.end(); ++own)
        if (own.key() == root || own.key() + QLatin1Char('/') == root)
            return own.value();
    return FSetup.RescanInterval;
}

// The kernel reports the changes made through this machine only: what another
// machine writes to a network share is found by scanning again.
void TWatchLoop::RescanIfShared(const QString& root, const QList<TMount>& mounts) {
    const std::optional<TMount> mount = MountOf(mounts, root);
    // A root already rescanned because of the watch limit makes AddRescan return false, which
    // keeps a second line out of the log.
    if (!mount || !IsNetworkFileSystem(mount->Type) || !AddRescan(root))
        return;
    Log.SendInfo(QStringLiteral("%1 lies on a network share (%2): it is scanned %3")
                     .arg(root, mount->Type, TFolderWatcher::IntervalText(IntervalOf(root))));
}

// Forever while nothing is pending: the thread then sleeps until the kernel reports a change.
int TWatchLoop::Timeout() const {
    // A timeout of -1 makes poll wait forever. Otherwise the earliest of the batch's due time and
    // each positive rescan's due time wins. For example, a batch due in 120 ms and a rescan due in
    // 40000 ms give 120.
    int timeout = FBatch.Empty() ? -1 : MillisecondsUntil(FBatch.DueAt());
    for (const TRescan& rescan : FRescans) {
        if (rescan.Interval.count() <= 0)
            continue;
        const int due = MillisecondsUntil(rescan.Due);
        timeout = timeout < 0 ? due : std::min(timeout, due);
    }
    return timeout;
}

void TWatchLoop::ApplyBatch() {
    TWatchReport report;
    // New folders are watched before they are scanned, so changes made inside them from now on are
    // reported. A folder under no root is given itself as its root.
    for (const QString& folder : FBatch.NewFolders()) {
        const auto root = std::find_if(FRoots.begin(), FRoots.end(),
                                       [&](const QString& r) { return folder.startsWith(r); });
        WatchTree(folder, root == FRoots.end() ? folder : *root);
    }
    QStringList folders(FBatch.ChangedFolders().begin(), FBatch.ChangedFolders().end());
    folders += QStringList(FBatch.NewFolders().begin(), FBatch.NewFolders().end());
    // Folders already gone are not scanned; the samples under them are handled by
    // RemoveGoneSamples through the batch's gone sets.
    folders.removeIf([](const QString& folder) { return FileIsGone(folder); });
    Scan(folders, report);
    RemoveGoneSamples(report);
    // The batch is cleared only after RemoveGoneSamples, which reads its gone sets.
    FBatch.Clear();
    Report(std::move(report));
}

void TWatchLoop::Scan(QStringList folders, TWatchReport& report) {
    if (folders.isEmpty())
        return;
    // Returning while StopRequested is set guarantees that no scan starts after Stop. Registering
    // the scanner under the same lock lets Stop halt a scan that is already running.
    folders.sort();
    {
        const std::lock_guard lock(FShared.Mutex);
        if (FShared.StopRequested)
            return;
        FShared.Scanner = &FScanner;
    }
    // The callback captures report by reference and is valid only for this call; each commit adds
    // its sample IDs to the report.
    FScanner.OnCommitted = [&report](std::vector<qint64> ids) {
        report.SampleIDs.insert(report.SampleIDs.end(), ids.begin(), ids.end());
    };
    try {
        FScanner.Scan(folders);
    } catch (const std::exception& e) {
        Log.SendError(QStringLiteral("A watched folder could not be scanned: ") +
                      QString::fromUtf8(e.what()));
    }
    report.FoldersChanged |= FScanner.NumNewFolders() > 0 || FScanner.NumMovedSamples() > 0;
    const std::lock_guard lock(FShared.Mutex);
    FShared.Scanner = nullptr;
}

// After the scan, so that a file moved inside the scan folders has taken its
// sample along; what is still gone then was deleted or moved away.
void TWatchLoop::RemoveGoneSamples(TWatchReport& report) {
    std::vector<TGoneSampleCandidate> candidates;
    // With below set, a gone folder collects the samples of its whole subtree; a folder with gone
    // files collects only its direct samples. Samples carrying user work and files that exist
    // again are kept.
    const auto collect = [&](const QSet<QString>& folders, bool below) {
        for (const QString& folder : folders)
            for (TGoneSampleCandidate& candidate : SamplesInFolder(FDB, folder, below))
                if (!candidate.UserWork && FileIsGone(candidate.File))
                    candidates.push_back(std::move(candidate));
    };
    collect(FBatch.FoldersWithGoneFiles(), false);
    collect(FBatch.GoneFolders(), true);
    if (candidates.empty())
        return;
    // Every deletion and the removal of unused folders are committed in one transaction.
    TTransaction transaction(FDB);
    TSampleTable samples(FDB);
    for (const TGoneSampleCandidate& candidate : candidates) {
        samples.CascadeDelete(SampleId(candidate.ID));
        report.SampleIDs.push_back(candidate.ID);
    }
    TFolderTable(FDB).DeleteUnused();
    transaction.Commit();
    report.FoldersChanged = true;
}

void TWatchLoop::Report(TWatchReport report) {
    if (report.SampleIDs.empty() && !report.FoldersChanged)
        return;
    const std::lock_guard lock(FShared.Mutex);
    // OnWritten runs while the mutex is held, so Stop cannot clear it during a call and nothing is
    // reported after Stop. For the same reason the callback must not call WaitWatching or
    // RescannedAtInterval, which take the same non-recursive mutex.
    if (FShared.OnWritten)
        FShared.OnWritten(std::move(report));
}

void TFolderWatcher::TShared::Run() {
    try {
        // The connection and the error log are created on the watch's thread and destroyed when
        // the try block ends, before Ended is set.
        TLibraryConnection db;
        db.SetDatabaseName(Setup.Scan.LibraryPath);
        db.Open();
        db.PrepareForBackgroundWriting();
        TScanErrorLog errorLog(Setup.Scan.ErrorLogFileName);
        TWatchLoop(*this, db, errorLog).Run();
    } catch (const std::exception& e) {
        Log.SendError(QStringLiteral("Watching the scan folders stopped: ") + QString::fromUtf8(e.what()));
    }
    const std::lock_guard lock(Mutex);
    Watching = true; // nobody waits for a watch that ended
    // Ended releases the destructor's wait.
    Ended = true;
    WatchingChanged.notify_all();
}

void TFolderWatcher::TShared::Stop() {
    const std::lock_guard lock(Mutex);
    StopRequested = true;
    OnWritten = nullptr;
    if (Scanner)
        Scanner->Stop();
    const uint64_t one = 1;
    // Writing the 8-byte value 1 makes the eventfd readable, which wakes poll at once.
    [[maybe_unused]] const ssize_t written = ::write(Wake, &one, sizeof one);
}

TFolderWatcher::TFolderWatcher(TSetup setup, TOnWritten onWritten)
    : FShared(std::make_shared<TShared>(std::move(setup), std::move(onWritten))) {
    // The thread holds its own shared_ptr, so TShared outlives the watcher while the thread still
    // runs. The thread never has to be joined.
    std::thread([shared = FShared, work = TDetachedWork::Begin()] { shared->Run(); }).detach();
}

// A stopped batch ends within milliseconds, so that a scan started next is the
// library's only writer of samples; storage that stopped answering is not waited for.
TFolderWatcher::~TFolderWatcher() {
    FShared->Stop();
    std::unique_lock lock(FShared->Mutex);
    // The wait lasts at most two seconds; after that the thread may go on running, but on its own
    // reference.
    FShared->WatchingChanged.wait_for(lock, std::chrono::seconds(2), [this] { return FShared->Ended; });
}

bool TFolderWatcher::WaitWatching(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(FShared->Mutex);
    // This also returns true once the thread has ended, because Run sets Watching on the way out.
    return FShared->WatchingChanged.wait_for(lock, timeout, [this] { return FShared->Watching; });
}

QStringList TFolderWatcher::RescannedAtInterval() const {
    const std::lock_guard lock(FShared->Mutex);
    return FShared->RescannedAtInterval;
}

QString TFolderWatcher::WatchLimitText(const QString& folder, std::chrono::milliseconds interval) {
    return QStringLiteral(
               "The folders under %1 are more than the system lets a program watch; they are scanned "
               "%2 instead. To watch them, raise the limit, for example: "
               "sudo sysctl fs.inotify.max_user_watches=524288")
        .arg(folder, IntervalText(interval));
}

QString TFolderWatcher::IntervalText(std::chrono::milliseconds interval) {
    // The interval is rounded to the nearest minute: 100000 ms gives 2 minutes. Anything that
    // rounds to 1 or less, such as 20000 ms (which rounds to 0), reads "every minute".
    const auto minutes = std::chrono::round<std::chrono::minutes>(interval).count();
    if (interval.count() <= 0)
        return QStringLiteral("only when you scan the library");
    if (minutes <= 1)
        return QStringLiteral("again every minute");
    return QStringLiteral("again every %1 minutes").arg(minutes);
}
