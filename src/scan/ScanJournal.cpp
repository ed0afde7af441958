/*
 * Switches the library database to write-ahead logging with NORMAL synchronous for this object's
 * lifetime, and restores both earlier settings when it is destroyed. The member initialisers read
 * the earlier values before the constructor body changes them.
 */
#include "scan/ScanJournal.h"

#include "db/DISQLite3Database.h"
#include "db/DISQLite3Statement.h"

#include <sqlite3.h>

TScanJournal::TScanJournal(TDISQLite3Database& db)
    : FDB(db), FJournalMode(Pragma(QStringLiteral("journal_mode"))),
      FSynchronous(Pragma(QStringLiteral("synchronous"))) {
    FDB.Execute16(QStringLiteral("PRAGMA journal_mode=WAL"));
    FDB.Execute16(QStringLiteral("PRAGMA synchronous=NORMAL"));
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

QString TScanJournal::Pragma(const QString& name) {
    TDISQLite3StatementEx query = FDB.PrepareEx(QStringLiteral("PRAGMA ") + name);
    return query.Step() == SQLITE_ROW ? query.Column_Str16(0) : QString();
}
