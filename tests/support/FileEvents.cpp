/*
 * Watches the folder of one file through inotify and counts the events of the chosen kind that
 * name that file; Take drains the non-blocking queue, so each event counts once.
 */
#include "support/FileEvents.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

TFileEvents::TFileEvents(const QString& path, TKind kind)
    : FNotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      FName(QFile::encodeName(QFileInfo(path).fileName())) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    FCounted = kind == TKind::Opens ? IN_OPEN : IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE;
    // The kernel merges an event into an identical one still queued: closes
    // between opens keep two opens apart.
    const uint32_t watched = kind == TKind::Opens ? IN_OPEN | IN_CLOSE : FCounted;
    if (FNotify < 0 || ::inotify_add_watch(FNotify, folder.constData(), watched) < 0)
        throw std::runtime_error("inotify is not available");
}

TFileEvents::~TFileEvents() {
    ::close(FNotify);
}

int TFileEvents::Take() {
    int count = 0;
    alignas(inotify_event) char buffer[16384];
    ssize_t got = 0;
    // Reads until the queue is empty, when the non-blocking read returns -1.
    while ((got = ::read(FNotify, buffer, sizeof(buffer))) > 0)
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if ((event->mask & FCounted) && event->len > 0 && FName == event->name)
                ++count;
            // Each record is the fixed header plus len bytes of padded name, which leads to the
            // next record.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    return count;
}
