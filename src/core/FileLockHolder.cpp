#include "core/FileLockHolder.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QString ProcessName(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

} // namespace

// The kernel lists every file lock in /proc/locks by device and inode. Asking
// there rather than opening the file matters: closing any descriptor of a file
// drops every POSIX lock this process holds on it, SQLite's own included.
QString FileLockHolder(const QString& path) {
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(status.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(status.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(status.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const qint64 self = ::getpid();
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741824 1073741825"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1] == QLatin1String("->"))
            fields.removeAt(1); // a waiting request, shown under the lock it waits for
        if (fields.size() < 6 || fields[5] != file)
            continue;
        const qint64 pid = fields[4].toLongLong();
        if (pid <= 0 || pid == self)
            continue;
        const QString name = ProcessName(pid);
        return name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                              : QStringLiteral("%1 (process %2)").arg(name).arg(pid);
    }
    return {};
}
