#pragma once

#include <QtGlobal>

// Which file a sample is on its file system: the device and inode a stat
// gives. They survive a rename or a move inside one file system, so they tell
// a moved sample from a new one; 0 for an inode means "not known".
struct TFileIdentity {
    quint64 Device = 0;
    quint64 Inode = 0;

    bool Known() const { return Inode != 0; }
    bool operator==(const TFileIdentity&) const = default;
};
