#include "db/LibraryLock.h"

#include <chrono>
#include <thread>

TLibraryLock::TLibraryLock(const QString& libraryPath) : FLock(libraryPath + QStringLiteral(".lock")) {
    // Never taken over while its process may still run, however old it is: a
    // library on a shared folder can be held from another machine for days.
    FLock.setStaleLockTime(0);
}

bool TLibraryLock::TryLock() {
    return FLock.tryLock(0);
}

// The holder writes its details just after it makes the file: a look in between
// finds the file empty, so the details get a few moments to appear.
bool TLibraryLock::ReadLockInfo(qint64& pid, QString& host, QString& application) const {
    constexpr int Attempts = 20;
    for (int attempt = 1; !FLock.getLockInfo(&pid, &host, &application); ++attempt) {
        if (attempt == Attempts)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

QString TLibraryLock::Holder() const {
    if (FLock.error() == QLockFile::PermissionError)
        return QStringLiteral("its lock file cannot be made beside it");
    qint64 pid = 0;
    QString host;
    QString application;
    if (!ReadLockInfo(pid, host, application))
        return QStringLiteral("another program holds its lock file");
    return QStringLiteral("it is in use by %1 (process %2 on %3)")
        .arg(application.isEmpty() ? QStringLiteral("another program") : application)
        .arg(pid)
        .arg(host);
}
