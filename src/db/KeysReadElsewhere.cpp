/*
 * Reads the sample keys on a std::async worker with its own connection, in 20 ms slices, so a
 * shared cancel flag is seen between them. The destructor sets the flag and waits for the worker.
 * Wait hands over the result once it is ready within its budget. LibraryFileOf tells which
 * libraries such a second connection can read.
 */
#include "db/KeysReadElsewhere.h"

#include "db/RawStatement.h"
#include "db/SqliteConnection.h"

#include <sqlite3.h>

namespace {

// How long the worker reads before it looks whether it is still wanted.
constexpr std::chrono::milliseconds CancelCheckSlice(20);

TKeysReadElsewhere::TRead ReadKeys(const QString& libraryFile, const std::atomic<bool>& cancel) {
    TLibraryConnection connection; // opened here: it belongs to this thread alone
    connection.SetDatabaseName(libraryFile);
    connection.Open();
    TKeysReadElsewhere::TRead read;
    read.Keys.BeginLoad(connection.Handle());
    // The loop stores each slice's state, so read.State holds the one that ended it.
    while ((read.State = read.Keys.ContinueLoad(CancelCheckSlice)) == TSampleKeys::TLoad::Reading)
        if (cancel)
            return {}; // its statement goes before the connection
    return read;
}

} // namespace

std::optional<QString> TKeysReadElsewhere::LibraryFileOf(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return std::nullopt;
    const TRawStatement mode = PrepareRaw(db, "PRAGMA journal_mode");
    if (sqlite3_step(mode.get()) != SQLITE_ROW)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!text || sqlite3_stricmp(text, "wal") != 0)
        return std::nullopt;
    return QString::fromUtf8(file);
}

TKeysReadElsewhere::TKeysReadElsewhere(const QString& libraryFile)
    : FRead(std::async(std::launch::async,
                       [libraryFile, cancel = FCancel] { return ReadKeys(libraryFile, *cancel); })) {}

TKeysReadElsewhere::~TKeysReadElsewhere() {
    *FCancel = true;
    // Once Wait has taken the result, the future is no longer valid and must not be waited on.
    if (FRead.valid())
        FRead.wait();
}

std::optional<TKeysReadElsewhere::TRead> TKeysReadElsewhere::Wait(std::chrono::milliseconds budget) {
    if (FRead.wait_for(budget) != std::future_status::ready)
        return std::nullopt;
    return FRead.get();
}
