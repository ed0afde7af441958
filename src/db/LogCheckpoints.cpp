#include "db/LogCheckpoints.h"

#include "db/SqliteConnection.h"

#include <sqlite3.h>

TLogCheckpoints::TLogCheckpoints(TLibraryConnection& writer, int pages)
    : FWriter(writer), FLibraryPath(writer.DatabaseName()), FPages(pages) {
    FThread = std::thread([this] { Run(); });
    // Replaces the writer's own checkpoints, which SQLite makes through this same hook.
    sqlite3_wal_hook(FWriter.Handle(), &TLogCheckpoints::Committed, this);
}

TLogCheckpoints::~TLogCheckpoints() {
    sqlite3_wal_hook(FWriter.Handle(), nullptr, nullptr);
    {
        const std::lock_guard lock(FMutex);
        FEnding = true;
    }
    FWake.notify_one();
    FThread.join();
}

// On the writer's thread, after each commit: pages is the log's length, which
// starts again from nothing once a checkpoint has folded all of it in.
int TLogCheckpoints::Committed(void* self, sqlite3*, const char*, int pages) {
    auto& checkpoints = *static_cast<TLogCheckpoints*>(self);
    if (pages < checkpoints.FAskedAt)
        checkpoints.FAskedAt = 0;
    if (pages - checkpoints.FAskedAt >= checkpoints.FPages) {
        checkpoints.FAskedAt = pages;
        {
            const std::lock_guard lock(checkpoints.FMutex);
            checkpoints.FWanted = true;
        }
        checkpoints.FWake.notify_one();
    }
    return SQLITE_OK;
}

void TLogCheckpoints::Run() {
    TLibraryConnection connection;
    try {
        connection.SetDatabaseName(FLibraryPath);
        connection.SetOneThreadOnly(true);
        connection.Open();
    } catch (const std::exception&) {
        return; // the writer's last checkpoint folds the log in
    }
    for (;;) {
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] { return FWanted || FEnding; });
            if (FEnding)
                return;
            FWanted = false;
        }
        try {
            // Passive: copies what no reader still needs and never waits for the writer.
            connection.Execute("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const std::exception&) {
            // A busy or failing checkpoint is tried again when the log has grown further.
        }
    }
}
