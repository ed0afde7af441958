#include "audio/RegularFile.h"

#include "audio/AudioDecoder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TRegularFile TRegularFile::OpenForReading(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        throw EAudioDecodeError(TAudioError::FileOpen, QString::fromLocal8Bit(std::strerror(errno)));
    TRegularFile file(descriptor);
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        throw EAudioDecodeError(TAudioError::FileOpen, QStringLiteral("not a regular file"));
    // O_NONBLOCK stays: it has no effect on regular files.
    return file;
}

TRegularFile::~TRegularFile() {
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}
