/*
 * Mounts a 64 MB tmpfs over the store folder in the constructor. Connect bind-mounts it at the
 * mount point, and Disconnect lazily unmounts that bind. The destructor disconnects before
 * unmounting the store, and a failed store mount leaves its reason in FWhy.
 */
#include "support/ScratchDrive.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

TScratchDrive::TScratchDrive(const QString& storeFolder, const QString& mountPoint)
    : FStore(storeFolder), FMountPoint(QDir::cleanPath(mountPoint) + QLatin1Char('/')) {
    QDir().mkpath(FStore);
    QDir().mkpath(FMountPoint);
    // The tmpfs covers the store folder itself, capped at 64 MB.
    if (::mount("tmpfs", QFile::encodeName(FStore).constData(), "tmpfs", 0, "size=64m") == 0)
        FStoreMounted = true;
    else
        FWhy = QStringLiteral("Mounting a tmpfs is not allowed here (%1); run the test as root to include it")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

TScratchDrive::~TScratchDrive() {
    Disconnect();
    if (FStoreMounted)
        ::umount2(QFile::encodeName(FStore).constData(), MNT_DETACH);
}

bool TScratchDrive::Connect() {
    // With no store mounted or already connected, it just reports the current state.
    if (!FStoreMounted || FConnected)
        return FConnected;
    FConnected = ::mount(QFile::encodeName(FStore).constData(), QFile::encodeName(FMountPoint).constData(),
                         nullptr, MS_BIND, nullptr) == 0;
    return FConnected;
}

bool TScratchDrive::Disconnect() {
    if (!FConnected)
        return true;
    // MNT_DETACH detaches even while files are open; FConnected stays true only if umount2 fails.
    FConnected = ::umount2(QFile::encodeName(FMountPoint).constData(), MNT_DETACH) != 0;
    return !FConnected;
}
