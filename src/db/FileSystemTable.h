#pragma once

#include "core/MountTable.h"

#include <QList>
#include <QStringList>

class TSqliteConnection;

// The file systems the library's files were found on (the LibraryFileSystem
// table, made by a fix-up, which older builds leave alone): a scan records the
// one each scan folder lies on and those mounted inside it. When one of them is
// not mounted, the files under its mount point are offline, not missing.
class TFileSystemTable {
public:
    explicit TFileSystemTable(TSqliteConnection& connection) : FConnection(connection) {}

    static void CreateIfMissing(TSqliteConnection& connection);

    void Record(const QList<TMount>& fileSystems);
    QList<TMount> All();
    // The mount points (with a trailing "/") of the recorded file systems that
    // are not mounted in this mount table.
    QStringList Unmounted(const QList<TMount>& mounts);

private:
    TSqliteConnection& FConnection;
};
