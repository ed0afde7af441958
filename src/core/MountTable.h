#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One mounted file system, as the kernel's mount table describes it.
struct TMount {
    QString MountPoint; // with a trailing "/"
    QString Type;       // "ext4", "vfat", "tmpfs", "nfs", …
    QString Source;     // "/dev/sdb1", "server:/share", …
    bool operator==(const TMount&) const = default;
};

// The mounts in the text of /proc/self/mountinfo, in the table's order (a
// later mount on the same point hides an earlier one).
QList<TMount> ParseMountInfo(const QByteArray& text);
// The process's mounts now; empty where the kernel does not tell.
QList<TMount> CurrentMounts();
QString MountInfoFileName();

// The mount a path lies on: the last one whose mount point is the longest
// that holds the path.
std::optional<TMount> MountOf(const QList<TMount>& mounts, const QString& path);
// True when a file system like this one (the same type) is mounted at its mount point.
bool IsMounted(const QList<TMount>& mounts, const TMount& fileSystem);
// The mounts whose mount point lies under folder.
QList<TMount> MountsUnder(const QList<TMount>& mounts, const QString& folder);
// True when path lies under one of the mount points (each with a trailing "/").
bool LiesUnderAny(const QString& path, const QStringList& mountPoints);
// The file systems some folders lie on, and those mounted inside them.
QList<TMount> FileSystemsOf(const QList<TMount>& mounts, const QStringList& folders);
// True for the file systems that do not send change notifications to another
// machine's writes: network shares and user-space mounts.
bool IsNetworkFileSystem(const QString& type);
