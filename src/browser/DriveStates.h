#pragma once

#include <QStringList>
#include <functional>
#include <memory>

class TMountWatcher;
class TSamplesDatabase;

// Which of the library's file systems are not mounted now, so that the files
// on a drive that is not connected show as offline instead of missing. Follows
// the kernel's mount table as drives come and go: OnChange runs on the event
// loop once the offline folders changed, without a rescan.
class TDriveStates {
public:
    TDriveStates(TSamplesDatabase& db, std::function<void()> onChange);
    ~TDriveStates();
    TDriveStates(const TDriveStates&) = delete;
    TDriveStates& operator=(const TDriveStates&) = delete;

    // Reads the library's file systems and the mount table again (after a
    // scan recorded new file systems); runs OnChange when something changed.
    void Refresh();
    bool AnyOffline() const { return !FUnmounted.isEmpty(); }
    // path: a folder or a file.
    bool IsOffline(const QString& path) const;
    static QString OfflineText() { return QStringLiteral("Drive not connected"); }

private:
    TSamplesDatabase& FDB;
    std::function<void()> FOnChange;
    QStringList FUnmounted; // mount points, with a trailing "/"
    std::unique_ptr<TMountWatcher> FWatcher;
};
