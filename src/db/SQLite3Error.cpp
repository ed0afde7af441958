/*
 * Turns SQLite result codes into ESQLite3 exceptions. SQLite3Check passes anything but SQLITE_OK
 * to SQLite3Raise, which takes the message and calls SQLite3Throw. SQLite3Throw replaces a
 * disk-full failure's message with one naming the folder and its free space.
 */
#include "db/SQLite3Error.h"

#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <sqlite3.h>

namespace {

bool IsDiskFull(sqlite3* db, int resultCode) {
    // The low byte is the primary code, so extended codes such as SQLITE_IOERR_WRITE also match
    // SQLITE_IOERR.
    if ((resultCode & 0xff) == SQLITE_FULL)
        return true;
    return (resultCode & 0xff) == SQLITE_IOERR && db && sqlite3_system_errno(db) == ENOSPC;
}

QString DiskFullText(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    // A database without a file name has its free space measured on the current folder's storage
    // instead.
    const QString folder = file && *file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QString();
    const QStorageInfo storage(folder.isEmpty() ? QStringLiteral(".") : folder);
    return FormatText(QStringLiteral("The disk that holds the library's folder %s is full (%s free). Please "
                                     "free some space on it and try again."),
                      {folder, FileSizeToText(storage.bytesAvailable())});
}

} // namespace

void SQLite3Throw(sqlite3* db, int resultCode, const QString& message) {
    if (!db || !IsDiskFull(db, resultCode))
        throw ESQLite3(resultCode, message);
    const QString text = DiskFullText(db);
    Log.SendError(text + QStringLiteral(" (") + message + QLatin1Char(')'));
    throw ESQLite3(resultCode, text);
}

void SQLite3Raise(sqlite3* db, int resultCode) {
    // Without a handle (a failed open may leave none) only the code's generic text is known.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    SQLite3Throw(db, resultCode, QString::fromUtf8(message));
}

void SQLite3Check(sqlite3* db, int resultCode) {
    if (resultCode != SQLITE_OK)
        SQLite3Raise(db, resultCode);
}
