#pragma once

#include <QString>
#include <functional>

// The points where a scan waits for its storage, where tests and benchmarks
// stand in for slow disks (network shares, sleeping drives). Each runs on the
// thread that is about to wait.
struct TStorageHooks {
    // On the walk's thread, before a folder is opened and listed.
    std::function<void(const QString& Folder)> BeforeListing;
    // On the reading thread, before a file's properties are read.
    std::function<void(const QString& FileName)> BeforeReading;
    // On the scan's writing thread, before each commit of the library.
    std::function<void()> BeforeCommitting;
};
