#include "db/ScanJournal.h"

#include "db/DISQLite3Database.h"

TScanJournal::TScanJournal(TDISQLite3Database& db)
    : FDB(db), FJournalMode(db.PragmaValue(QStringLiteral("journal_mode"))),
      FSynchronous(db.PragmaValue(QStringLiteral("synchronous"))) {
    FDB.Execute16(QStringLiteral("PRAGMA journal_mode=WAL"));
    FDB.Execute16(QStringLiteral("PRAGMA synchronous=NORMAL"));
    FDB.Execute16(QStringLiteral("PRAGMA wal_autocheckpoint=10000"));
}

TScanJournal::~TScanJournal() {
    for (const QString& pragma : {QStringLiteral("PRAGMA journal_mode=") + FJournalMode,
                                  QStringLiteral("PRAGMA synchronous=") + FSynchronous}) {
        try {
            FDB.Execute16(pragma);
        } catch (...) { // what the scan recorded is committed either way
        }
    }
}
