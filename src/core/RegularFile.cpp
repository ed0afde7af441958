/*
 * Opens a path read-only and keeps the descriptor only when fstat shows a regular file, recording
 * the file size at open time. ReadAt uses pread, so reads never move a shared file position.
 */
#include "core/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TRegularFile TRegularFile::Open(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    // It has no effect on regular files, so it stays.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return TRegularFile(-1, 0, SystemErrorText(errno));
    struct stat status = {};
    // A failed fstat is reported with the same text as a non-regular file.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return TRegularFile(-1, 0, QStringLiteral("not a regular file"));
    }
    return TRegularFile(descriptor, qint64(status.st_size), QString());
}

TRegularFile::~TRegularFile() {
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

qint64 TRegularFile::ReadAt(qint64 offset, char* buffer, qint64 count) const {
    qint64 done = 0;
    while (done < count) {
        // pread may return fewer bytes than asked, so the loop keeps reading from the advanced
        // offset. An interrupted call is simply retried.
        const ssize_t got = ::pread(FDescriptor, buffer + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // At end of file the short count is returned: asking for 100 bytes at offset 950 of a
        // 1000-byte file returns 50.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
