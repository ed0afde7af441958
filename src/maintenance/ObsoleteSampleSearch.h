#pragma once

#include "db/RecordedFiles.h"
#include "maintenance/FolderContents.h"

#include <QList>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TSamplesDatabase;

enum class TObsoleteReason { OutsideLibrary, MissingFile };

QString ObsoleteReasonText(TObsoleteReason reason);

// How many samples lie under one scan directory, and how many of them are missing.
struct TScanDirectoryTally {
    QString Directory;
    int Samples = 0;
    int Missing = 0;
};

struct TObsoleteSample {
    qint64 ID = 0;
    QString FileName; // name and extension
    QString Path;     // the folder, with its trailing "/"
    TObsoleteReason Reason = TObsoleteReason::MissingFile;
};

// Finds the samples whose folder lies under none of the scan directories
// ("Outside library") and, of the others, those whose file is gone ("Missing
// file"). Samples on a file system the library knows that is not mounted now
// (a drive not connected) are offline: neither missing nor listed. It runs in slices on the caller's thread,
// so that a window can keep serving its events and its Cancel button between them.
class TObsoleteSampleSearch {
public:
    // beforeListing: see TFolderContents.
    TObsoleteSampleSearch(TSamplesDatabase& db, QStringList scanDirectories,
                          std::function<void(const QString& Folder)> beforeListing = {});

    // Examines samples until about budget has passed or every sample was seen;
    // true once the search is complete. A folder listing that has not come
    // within the budget is waited for in the next slice, not in this one.
    bool Continue(std::chrono::milliseconds budget);

    int Total() const { return FTotal; }
    int Done() const { return FDone; }
    // The samples left out because their drive is not connected.
    int Offline() const { return FOffline; }
    // Rounded percentage of the samples seen, for a progress bar.
    int Percent() const;
    const QList<TObsoleteSample>& Found() const { return FFound; }
    // One entry per scan directory, in the order given; a sample under two
    // overlapping directories counts for the first.
    const QList<TScanDirectoryTally>& Tallies() const { return FTallies; }

private:
    // False when the row's folder listing has not come by the deadline.
    bool Examine(const TRecordedFileRow& row, TFolderContents::TClock::time_point deadline);
    // The scan directory the path lies under; -1 for none.
    int ScanDirectoryOf(const QString& path) const;
    QStringList FoldersToList() const;

    QStringList FScanDirectories;
    QStringList FUnmounted; // mount points of the library's file systems that are not mounted
    int FTotal = 0;
    int FDone = 0;
    bool FComplete = false;
    TRecordedFileCursor FCursor;
    TFolderContents FFolders;
    const QString* FFolder = nullptr; // the folder of the rows being examined
    int FFolderDirectory = -1;        // ScanDirectoryOf(*FFolder)
    bool FFolderOffline = false;      // *FFolder lies on a file system not mounted
    int FOffline = 0;
    std::string FFileName;                    // reused for every row
    std::optional<TRecordedFileRow> FWaiting; // examined again in the next slice
    QList<TObsoleteSample> FFound;
    QList<TScanDirectoryTally> FTallies;
};
