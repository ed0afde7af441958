#pragma once

#include "core/Exception.h"

struct sqlite3;

// Any failure reported by SQLite: its result code and its own message.
class ESQLite3 : public Exception {
public:
    ESQLite3(int errorCode, const QString& message) : Exception(message), FErrorCode(errorCode) {}

    int ErrorCode() const noexcept { return FErrorCode; }

private:
    int FErrorCode;
};

// The database file is missing or in no form SQLite can open ("Cannot open file %s").
// It carries SQLite's "cannot open" code so that whoever handles database
// failures also handles a library file that cannot be opened.
class EFOpenError : public ESQLite3 {
public:
    static constexpr int CantOpenCode = 14; // SQLITE_CANTOPEN
    explicit EFOpenError(const QString& message) : ESQLite3(CantOpenCode, message) {}
};

// An existing file in the way of a new database could not be removed.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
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
