#pragma once

#include "scan/BackgroundScan.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// What one batch of a folder watch wrote to the library.
struct TWatchReport {
    std::vector<qint64> SampleIDs; // added, changed, moved or removed
    bool FoldersChanged = false;   // the library's folders are not those of before
};

// Keeps the library in step with the scan folders while the program runs: the
// kernel reports every file created, written, deleted or moved in them
// (inotify), and after a burst of changes has settled, the folders that changed
// are scanned again on the watch's own thread with a writer connection of its
// own, like the background scan: unchanged files are not read, a moved file
// keeps its row (TMovedFileMatcher). A deleted file's sample is removed unless
// it carries the user's work, which the purge then offers. A folder tree that
// does not fit the system's watch limit is scanned again at an interval
// instead, with one line in the log that says how to raise the limit; so is a
// folder on a network share, whose changes made by other machines the kernel
// does not report. The interval is the scan folder's own where the user set
// one (zero: never on its own). Nothing runs while nothing changes (except
// such rescans).
class TFolderWatcher {
public:
    struct TSetup {
        TBackgroundScan::TSetup Scan;                    // what each batch scans with
        std::chrono::milliseconds Settle{250};           // quiet after a change before the batch
        std::chrono::milliseconds LongestWait{1000};     // a batch at least this often during a long burst
        std::chrono::milliseconds RescanInterval{60000}; // trees beyond the limit, network shares
        // Scan folders with an interval of their own (as listed in the settings); zero: never.
        QHash<QString, std::chrono::milliseconds> RescanIntervals{};
    };
    // Runs on the watch's thread after each batch that wrote something.
    using TOnWritten = std::function<void(TWatchReport report)>;

    TFolderWatcher(TSetup setup, TOnWritten onWritten);
    // Stops the watch and waits a moment for a batch in hand to end (without reporting).
    ~TFolderWatcher();
    TFolderWatcher(const TFolderWatcher&) = delete;
    TFolderWatcher& operator=(const TFolderWatcher&) = delete;

    // True once every folder is watched (or known to be beyond the limit).
    bool WaitWatching(std::chrono::milliseconds timeout) const;
    // The scan folders rescanned at an interval: beyond the watch limit, or on a network share.
    QStringList RescannedAtInterval() const;

    static QString WatchLimitText(const QString& folder, std::chrono::milliseconds interval);
    // "again every 5 minutes", "only when you scan the library", as the log lines say it.
    static QString IntervalText(std::chrono::milliseconds interval);

    struct TShared; // what the watch's thread uses

private:
    std::shared_ptr<TShared> FShared;
};
