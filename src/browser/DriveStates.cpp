/*
 * Keeps the mount points of the library's file systems that are not mounted now, recomputed on
 * construction and on each mount watcher callback, and notifies the owner only when that list
 * changes.
 */
#include "browser/DriveStates.h"

#include "core/MountTable.h"
#include "core/MountWatcher.h"
#include "db/FileSystemTable.h"
#include "db/SampleDB.h"

TDriveStates::TDriveStates(TSamplesDatabase& db, std::function<void()> onChange)
    : FDB(db), FOnChange(std::move(onChange)) {
    FUnmounted = TFileSystemTable(FDB).Unmounted(CurrentMounts());
    FWatcher = std::make_unique<TMountWatcher>([this] { Refresh(); });
}

TDriveStates::~TDriveStates() = default;

void TDriveStates::Refresh() {
    QStringList unmounted = TFileSystemTable(FDB).Unmounted(CurrentMounts());
    if (unmounted == FUnmounted)
        return;
    FUnmounted = std::move(unmounted);
    if (FOnChange)
        FOnChange();
}

bool TDriveStates::IsOffline(const QString& path) const {
    // AnyOffline skips the path check whenever every drive is mounted.
    return AnyOffline() && LiesUnderAny(path, FUnmounted);
}
