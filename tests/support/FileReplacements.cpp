/*
 * Watches the folder of one file through inotify for links, renames, creations and closes after
 * writing, and counts those naming that file; Take drains the non-blocking queue on each call.
 */
#include "support/FileReplacements.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

TFileReplacements::TFileReplacements(const QString& path)
    : FNotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      FName(QFile::encodeName(QFileInfo(path).fileName())) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (FNotify < 0 ||
        ::inotify_add_watch(FNotify, folder.constData(), IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE) < 0)
        throw std::runtime_error("inotify is not available");
}

TFileReplacements::~TFileReplacements() {
    ::close(FNotify);
}

int TFileReplacements::Take() {
    int count = 0;
    alignas(inotify_event) char buffer[16384];
    ssize_t got = 0;
    while ((got = ::read(FNotify, buffer, sizeof(buffer))) > 0)
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Events on the folder itself carry no name (len 0); other files in the folder fail
            // the comparison.
            if (event->len > 0 && FName == event->name)
                ++count;
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    return count;
}
