#include "db/LibraryLock.h"

#include <QThread>

TLibraryLock::TLibraryLock(const QString& libraryPath) : FLock(libraryPath + QStringLiteral(".lock")) {
    // Never taken over while its process may still run, however old it is: a
    // library on a shared folder can be held from another machine for days.
    FLock.setStaleLockTime(0);
}

bool TLibraryLock::TryLock() {
    return FLock.tryLock(0);
}

QString TLibraryLock::Holder() const {
    if (FLock.error() == QLockFile::PermissionError)
        return QStringLiteral("its lock file cannot be made beside it");
    qint64 pid = 0;
    QString host;
    QString application;
    // A holder that has just made the file may not have written its name yet.
    for (int attempt = 0; !FLock.getLockInfo(&pid, &host, &application); ++attempt) {
        if (attempt == 20)
            return QStringLiteral("it is in use by another program");
        QThread::msleep(5);
    }
    return QStringLiteral("it is in use by %1 (process %2 on %3)")
        .arg(application.isEmpty() ? QStringLiteral("another program") : application)
        .arg(pid)
        .arg(host);
}
