#pragma once

#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

struct TRawStatementCloser {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

// A statement prepared straight through SQLite's C interface, outside the
// connection's own list of statements: for the sample list's keys, read in
// slices, and for what worker threads step on the connection.
using TRawStatement = std::unique_ptr<sqlite3_stmt, TRawStatementCloser>;

// Raises ESQLite3 when SQLite cannot prepare the text.
TRawStatement PrepareRaw(sqlite3* db, std::string_view sql);
