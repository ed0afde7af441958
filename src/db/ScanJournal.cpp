#include "db/ScanJournal.h"

#include "db/SqliteConnection.h"

namespace {

// Pages the log grows to before it is checkpointed (40 MB of 4 KB pages): each
// checkpoint waits for the disk twice, and a first scan of 50,000 files would
// otherwise wait about thirty times.
constexpr int ScanCheckpointPages = 10000;

} // namespace

TScanJournal::TScanJournal(TSqliteConnection& db)
    : FDB(db), FJournalMode(db.PragmaValue(QStringLiteral("journal_mode"))),
      FSynchronous(db.PragmaValue(QStringLiteral("synchronous"))),
      FAutoCheckpoint(db.PragmaValue(QStringLiteral("wal_autocheckpoint"))) {
    FDB.Execute16(QStringLiteral("PRAGMA journal_mode=WAL"));
    FDB.Execute16(QStringLiteral("PRAGMA synchronous=NORMAL"));
    FDB.Execute16(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(ScanCheckpointPages));
}

TScanJournal::~TScanJournal() {
    for (const QString& pragma : {QStringLiteral("PRAGMA journal_mode=") + FJournalMode,
                                  QStringLiteral("PRAGMA synchronous=") + FSynchronous,
                                  QStringLiteral("PRAGMA wal_autocheckpoint=") + FAutoCheckpoint}) {
        try {
            FDB.Execute16(pragma);
        } catch (...) { // what the scan recorded is committed either way
        }
    }
}
