#pragma once

#include <QLockFile>
#include <QString>

// The lock file beside the library ("Crateon.db3.lock"): one program writes a
// library at a time, also across users and machines sharing a folder, where
// the single-instance socket does not reach. A lock left by a program that
// ended without removing it (a crash, a power cut) is taken over when its
// process is gone.
class TLibraryLock {
public:
    explicit TLibraryLock(const QString& libraryPath);

    // True when this program now holds the library.
    bool TryLock();
    bool Held() const { return FLock.isLocked(); }
    // Who holds the library when TryLock failed: "Crateon (process 4711 on
    // studio-pc)", or why the lock could not be taken.
    QString Holder() const;

private:
    bool ReadLockInfo(qint64& pid, QString& host, QString& application) const;

    QLockFile FLock;
};
