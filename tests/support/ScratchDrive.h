#pragma once

#include <QString>

// A drive for tests of drives that come and go: a tmpfs holds the files, and
// Connect and Disconnect mount it at its mount point and take it away, as
// plugging and unplugging a USB drive would; the files stay on the tmpfs in
// between. Needs the right to mount (root): Usable() is false elsewhere, and
// the test then skips with Why().
class TScratchDrive {
public:
    // Both folders are made; mountPoint is where the drive appears.
    TScratchDrive(const QString& storeFolder, const QString& mountPoint);
    ~TScratchDrive();
    TScratchDrive(const TScratchDrive&) = delete;
    TScratchDrive& operator=(const TScratchDrive&) = delete;

    bool Usable() const { return FStoreMounted; }
    QString Why() const { return FWhy; }
    QString MountPoint() const { return FMountPoint; } // with a trailing "/"
    bool Connect();
    bool Disconnect();

private:
    QString FStore;
    QString FMountPoint;
    bool FStoreMounted = false;
    bool FConnected = false;
    QString FWhy;
};
