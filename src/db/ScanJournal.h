#pragma once

#include <QString>

class TSqliteConnection;

// While a scan writes, the library keeps a write-ahead log that reaches the
// disk at checkpoints, every 40 MB of it, rather than at every commit, so a
// batch commits without waiting for the disk. A crash or a power cut can cost the last batches (the
// next scan finds their files again) but cannot damage the library. Its own
// journal and flushing come back when the scan ends, as far as they can: a
// library left with its log (another connection holds it open) works all the
// same, and the next scan tries again.
class TScanJournal {
public:
    explicit TScanJournal(TSqliteConnection& db);
    // Puts the library's journal back, checkpointing the log into the file.
    ~TScanJournal();
    TScanJournal(const TScanJournal&) = delete;
    TScanJournal& operator=(const TScanJournal&) = delete;

private:
    TSqliteConnection& FDB;
    QString FJournalMode;
    QString FSynchronous;
    QString FAutoCheckpoint;
};
