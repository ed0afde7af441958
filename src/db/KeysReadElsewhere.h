#pragma once

#include "db/SampleKeys.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>

struct sqlite3;

// The sample keys read on a worker thread, on a connection of its own to the
// library file, so that reading a million samples never holds up the window:
// the window's thread only looks for the result between its events. Changes the
// window's connection makes meanwhile are its own to take afterwards, as with a
// read in slices.
class TKeysReadElsewhere {
public:
    struct TRead {
        TSampleKeys Keys;
        TSampleKeys::TLoad State = TSampleKeys::TLoad::Unsupported;
    };

    // The library file when another connection can read it while db writes: a
    // file with a write-ahead log. Nothing for a library in memory, or one with
    // a rollback journal, whose readers would keep db's writes out.
    static std::optional<QString> LibraryFileOf(sqlite3* db);

    explicit TKeysReadElsewhere(const QString& libraryFile);
    // Asks the worker to stop and waits for it: one slice of reading at most.
    ~TKeysReadElsewhere();
    TKeysReadElsewhere(const TKeysReadElsewhere&) = delete;
    TKeysReadElsewhere& operator=(const TKeysReadElsewhere&) = delete;

    // The read, once the worker finished within the budget; raises what the
    // worker met (a library that cannot be opened or read).
    std::optional<TRead> Wait(std::chrono::milliseconds budget);

private:
    std::shared_ptr<std::atomic<bool>> FCancel = std::make_shared<std::atomic<bool>>(false);
    std::future<TRead> FRead;
};
