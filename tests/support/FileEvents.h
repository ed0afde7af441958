#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Counts what happens to one file from the moment this is made, as the kernel
// reports it.
class TFileEvents {
public:
    enum class TKind {
        // The file written whole: a finished file linked or renamed into place,
        // or a file closed after writing in place. Between two of them lies what
        // a program killed at that moment would have left on disk.
        WholeWrites,
        // The file opened, by anyone, for anything.
        Opens,
    };

    TFileEvents(const QString& path, TKind kind);
    ~TFileEvents();
    TFileEvents(const TFileEvents&) = delete;
    TFileEvents& operator=(const TFileEvents&) = delete;

    // The events reported since the last call (or since this was made).
    int Take();

private:
    int FNotify = -1;
    QByteArray FName;
    uint32_t FCounted = 0; // inotify event bits
};
