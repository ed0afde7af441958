/*
 * Wraps SQLite's prepare and finalize, so each raw statement is finalized when its owning pointer
 * goes.
 */
#include "db/RawStatement.h"

#include "db/SQLite3Error.h"

#include <sqlite3.h>

void TRawStatementCloser::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

TRawStatement PrepareRaw(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so sql need not end in a zero byte.
    SQLite3Check(db, sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &statement, nullptr));
    return TRawStatement(statement);
}
