#include "maintenance/ObsoleteSampleSearch.h"

#include "core/MountTable.h"
#include "db/FileSystemTable.h"
#include "db/SampleDB.h"
#include "maintenance/ScanFolderChecks.h"

#include <algorithm>
#include <cmath>

namespace {

// The clock is read once per batch of rows: a row costs far less than a clock read.
constexpr int RowsBetweenClockReads = 64;

} // namespace

QString ObsoleteReasonText(TObsoleteReason reason) {
    return reason == TObsoleteReason::OutsideLibrary ? QStringLiteral("Outside library")
                                                     : QStringLiteral("Missing file");
}

TObsoleteSampleSearch::TObsoleteSampleSearch(TSamplesDatabase& db, QStringList scanDirectories,
                                             std::function<void(const QString& Folder)> beforeListing)
    : FScanDirectories(std::move(scanDirectories)),
      FUnmounted(TFileSystemTable(db).Unmounted(CurrentMounts())), FTotal(db.Samples().Count()), FCursor(db),
      FFolders(FoldersToList(), std::move(beforeListing)) {
    for (const QString& directory : FScanDirectories)
        FTallies.append({directory});
}

// Only the folders inside the scan directories are asked about their files.
QStringList TObsoleteSampleSearch::FoldersToList() const {
    QStringList folders = FCursor.FolderNames();
    folders.removeIf([this](const QString& folder) {
        return ScanDirectoryOf(folder) < 0 || LiesUnderAny(folder, FUnmounted);
    });
    return folders;
}

bool TObsoleteSampleSearch::Continue(std::chrono::milliseconds budget) {
    using TClock = TFolderContents::TClock;
    const TClock::time_point end = TClock::now() + budget;
    if (FWaiting && !Examine(*FWaiting, end))
        return false;
    FWaiting.reset();
    TRecordedFileRow row;
    while (!FComplete) {
        if (!FCursor.Load(RowsBetweenClockReads)) {
            if (TClock::now() >= end)
                break;
            continue;
        }
        for (int i = 0; i < RowsBetweenClockReads; ++i) {
            if (!FCursor.Next(row)) {
                FComplete = true;
                break;
            }
            if (!Examine(row, end)) {
                FWaiting = row;
                return false;
            }
        }
        if (TClock::now() >= end)
            break;
    }
    return FComplete;
}

// Loading the rows is the first half of the work, examining them the second.
int TObsoleteSampleSearch::Percent() const {
    if (FTotal <= 0)
        return FComplete ? 100 : 0;
    return std::min(100, int(std::lround(50.0 * (FCursor.Loaded() + FDone) / FTotal)));
}

// A sample outside the scan directories is not tested for its file. Names are
// compared as the bytes the library and the file system hold.
bool TObsoleteSampleSearch::Examine(const TRecordedFileRow& row,
                                    TFolderContents::TClock::time_point deadline) {
    if (row.Path != FFolder) {
        FFolder = row.Path;
        FFolderDirectory = ScanDirectoryOf(*row.Path);
        FFolderOffline = LiesUnderAny(*row.Path, FUnmounted);
    }
    if (FFolderOffline) {
        ++FDone;
        ++FOffline;
        return true;
    }
    const bool inside = FFolderDirectory >= 0;
    std::optional<bool> exists = false; // outside the scan directories no file is tested
    if (inside) {
        FFileName.assign(row.Name.data(), size_t(row.Name.size()));
        FFileName.push_back('.');
        FFileName.append(row.Extension.data(), size_t(row.Extension.size()));
        exists = FFolders.FileExists(*row.Path, FFileName, deadline);
        if (!exists)
            return false;
        ++FTallies[FFolderDirectory].Samples;
    }
    ++FDone;
    if (*exists)
        return true;
    if (inside)
        ++FTallies[FFolderDirectory].Missing;
    const QString fileName =
        QString::fromUtf8(row.Name) + QLatin1Char('.') + QString::fromUtf8(row.Extension);
    FFound.append({row.ID, fileName, *row.Path,
                   inside ? TObsoleteReason::MissingFile : TObsoleteReason::OutsideLibrary});
    return true;
}

int TObsoleteSampleSearch::ScanDirectoryOf(const QString& path) const {
    for (int i = 0; i < FScanDirectories.size(); ++i)
        if (LiesUnderFolder(path, FScanDirectories[i]))
            return i;
    return -1;
}
