#pragma once

#include "core/Exception.h"
#include "core/FileStreamErrors.h" // EFOpenError: no database file SQLite can open; EFCreateError

struct sqlite3;

// Any failure reported by SQLite: its result code and its own message.
class ESQLite3 : public Exception {
public:
    ESQLite3(int errorCode, const QString& message) : Exception(message), FErrorCode(errorCode) {}

    int ErrorCode() const noexcept { return FErrorCode; }

private:
    int FErrorCode;
};

// An operation that does not fit the connection's state (closed, open, no name).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The one place where a SQLite result code becomes an exception: anything but
// SQLITE_OK raises ESQLite3 with the connection's own message for that failure.
void SQLite3Check(sqlite3* db, int resultCode);

// Raises ESQLite3 for resultCode with the connection's current message, even for
// codes such as SQLITE_BUSY that SQLite does not count as errors of the handle.
[[noreturn]] void SQLite3Raise(sqlite3* db, int resultCode);

// Raises ESQLite3 with message, or, when the disk is full (SQLite's own "full" or
// a write that failed with ENOSPC, which SQLite calls a "disk I/O error"), with a
// message that says so and names the library's folder and its free space; that
// one is logged too.
[[noreturn]] void SQLite3Throw(sqlite3* db, int resultCode, const QString& message);
