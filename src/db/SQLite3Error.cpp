#include "db/SQLite3Error.h"

#include <sqlite3.h>

void SQLite3Raise(sqlite3* db, int resultCode) {
    // Without a handle (a failed open may leave none) only the code's generic text is known.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    throw ESQLite3(resultCode, QString::fromUtf8(message));
}

void SQLite3Check(sqlite3* db, int resultCode) {
    if (resultCode != SQLITE_OK)
        SQLite3Raise(db, resultCode);
}
