#pragma once

#include "db/RecordedFiles.h"
#include "maintenance/FolderContents.h"

#include <QList>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>

class TSamplesDatabase;

enum class TObsoleteReason { OutsideLibrary, MissingFile };

QString ObsoleteReasonText(TObsoleteReason reason);

struct TObsoleteSample {
    qint64 ID = 0;
    QString FileName; // name and extension
    QString Path;     // the folder, with its trailing "/"
    TObsoleteReason Reason = TObsoleteReason::MissingFile;
};

// Finds the samples whose folder lies under none of the scan directories
// ("Outside library") and, of the others, those whose file is gone ("Missing
// file"). It runs in slices on the caller's thread, so that a window can keep
// serving its events and its Cancel button between them.
class TObsoleteSampleSearch {
public:
    TObsoleteSampleSearch(TSamplesDatabase& db, QStringList scanDirectories);

    // Examines samples until about budget has passed or every sample was seen;
    // true once the search is complete.
    bool Continue(std::chrono::milliseconds budget);

    int Total() const { return FTotal; }
    int Done() const { return FDone; }
    // Rounded percentage of the samples seen, for a progress bar.
    int Percent() const;
    const QList<TObsoleteSample>& Found() const { return FFound; }
    QList<qint64> FoundIDs() const;

private:
    void Examine(const TRecordedFileRow& row);
    bool InsideScanDirectories(const QString& path) const;
    QStringList FoldersToList() const;

    QStringList FScanDirectories;
    int FTotal = 0;
    int FDone = 0;
    bool FComplete = false;
    TRecordedFileCursor FCursor;
    TFolderContents FFolders;
    const QString* FFolder = nullptr; // the folder of the rows being examined
    bool FFolderInside = false;
    std::string FFileName; // reused for every row
    QList<TObsoleteSample> FFound;
};
