#include "core/FileLockHolder.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString ProcessName(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

} // namespace

// SQLite and most programs lock with POSIX record locks, which fcntl can ask
// about: the first lock that would keep a write lock on the whole file out.
QString FileLockHolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // to the end of the file and beyond
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    if (!asked || probe.l_type == F_UNLCK || probe.l_pid <= 0)
        return {};
    const QString name = ProcessName(probe.l_pid);
    return name.isEmpty() ? QStringLiteral("process %1").arg(probe.l_pid)
                          : QStringLiteral("%1 (process %2)").arg(name).arg(probe.l_pid);
}
