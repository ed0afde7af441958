#pragma once

#include <QtGlobal>
#include <unordered_set>
#include <vector>

struct sqlite3;

// What was written to the library since it was last asked. It listens to every
// row change SQLite makes on the connection, whoever makes it: the scan writer,
// ratings, comments, purges, file types. Changes to folders or file types, to more
// samples than are worth following one by one, or that the listener cannot account
// for (SQLite clears a whole table without reporting rows), count as "everything".
class TSampleChangeWatch {
public:
    struct TChanges {
        bool Everything = false;
        std::unordered_set<qint64> SampleIDs; // changed, added or deleted
    };

    explicit TSampleChangeWatch(sqlite3* db);
    ~TSampleChangeWatch();
    TSampleChangeWatch(const TSampleChangeWatch&) = delete;
    TSampleChangeWatch& operator=(const TSampleChangeWatch&) = delete;

    // The changes since the last call (or since the watch began), and starts afresh.
    TChanges Take();
    // Samples another connection of this program wrote and committed (the
    // background writer): followed one by one like this connection's own, where
    // otherwise any write by another connection means reading everything again.
    void NoteWrittenElsewhere(const std::vector<qint64>& sampleIDs);

    // More changed samples than this are read again as a whole.
    static constexpr size_t FollowedSampleLimit = 50000;

private:
    static void RowChanged(void* watch, int operation, const char* database, const char* table, qint64 rowID);
    qint64 TotalChanges() const;
    unsigned DataVersion() const;

    sqlite3* FDB;
    TChanges FChanges;
    qint64 FRowsReported = 0;
    qint64 FTotalChangesAtStart = 0;
    unsigned FDataVersionAtStart = 0;
};
