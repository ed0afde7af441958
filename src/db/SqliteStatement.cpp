/*
 * Wraps one prepared SQLite statement and keeps the connection's registry in step with it.
 * Construction registers the object, a move gives the connection the new address, and finalizing
 * or destruction unregisters it before TFinalizer frees the handle. Every binder, step and column
 * reader goes through CheckedHandle, so a statement the connection has finalized raises instead of
 * reaching SQLite. Steps retry briefly while the database is busy, and TLibraryStatement adds the
 * program's encodings on top.
 */
#include "db/SqliteStatement.h"

#include "db/JulianDay.h"
#include "db/SQLite3Error.h"
#include "db/SqliteConnection.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {
// Eight tries in all, with seven 10 ms waits between them, so a busy database gets about 70 ms
// before the last code is returned.
constexpr int StepAttemptCount = 8;
constexpr std::chrono::milliseconds BusyWait(10);
} // namespace

void TSqliteStatement::TFinalizer::operator()(sqlite3_stmt* handle) const noexcept {
    sqlite3_finalize(handle);
}

// Registers at once, so a connection that closes first can finalize this statement through
// Finalize.
TSqliteStatement::TSqliteStatement(TSqliteConnection& ADatabase, sqlite3_stmt* AHandle)
    : FHandle(AHandle), FDatabase(&ADatabase) {
    FDatabase->RegisterStatement(this);
}

// The moved-from object keeps no connection pointer and no handle, so its destructor does nothing;
// the connection's entry now names this address.
TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : FHandle(std::move(other.FHandle)), FDatabase(other.FDatabase) {
    if (FDatabase)
        FDatabase->ReplaceStatement(&other, this);
    other.FDatabase = nullptr;
}

TSqliteStatement& TSqliteStatement::operator=(TSqliteStatement&& other) noexcept {
    if (this != &other) {
        // Releases this object's own handle and registration before taking the other's, so the old
        // statement is finalized and not leaked.
        Finalize();
        FHandle = std::move(other.FHandle);
        FDatabase = other.FDatabase;
        if (FDatabase)
            FDatabase->ReplaceStatement(&other, this);
        other.FDatabase = nullptr;
    }
    return *this;
}

TSqliteStatement::~TSqliteStatement() {
    Finalize();
}

// Unregisters before freeing the handle and clears FDatabase, so a second call, such as the
// destructor after the connection's close, does nothing.
void TSqliteStatement::Finalize() noexcept {
    if (FDatabase)
        FDatabase->UnregisterStatement(this);
    FDatabase = nullptr;
    FHandle.reset();
}

// A finalized statement raises EDatabaseError here instead of passing a null handle to SQLite.
sqlite3_stmt* TSqliteStatement::CheckedHandle() const {
    if (!FHandle)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed database"));
    return FHandle.get();
}

sqlite3* TSqliteStatement::DatabaseHandle() const {
    return sqlite3_db_handle(CheckedHandle());
}

void TSqliteStatement::Bind_Int(int AParamIdx, int AValue) {
    SQLite3Check(DatabaseHandle(), sqlite3_bind_int(CheckedHandle(), AParamIdx, AValue));
}

void TSqliteStatement::Bind_Int64(int AParamIdx, qint64 AValue) {
    SQLite3Check(DatabaseHandle(), sqlite3_bind_int64(CheckedHandle(), AParamIdx, AValue));
}

void TSqliteStatement::Bind_Double(int AParamIdx, double AValue) {
    SQLite3Check(DatabaseHandle(), sqlite3_bind_double(CheckedHandle(), AParamIdx, AValue));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary buffer such as the one Bind_Str16
// makes may go away once this returns.
void TSqliteStatement::Bind_Str(int AParamIdx, const QByteArray& AUtf8Value) {
    SQLite3Check(DatabaseHandle(), sqlite3_bind_text(CheckedHandle(), AParamIdx, AUtf8Value.constData(),
                                                     int(AUtf8Value.size()), SQLITE_TRANSIENT));
}

void TSqliteStatement::Bind_Str16(int AParamIdx, const QString& AValue) {
    Bind_Str(AParamIdx, AValue.toUtf8());
}

void TSqliteStatement::Bind_Blob(int AParamIdx, const QByteArray& AValue) {
    SQLite3Check(DatabaseHandle(), sqlite3_bind_blob(CheckedHandle(), AParamIdx, AValue.constData(),
                                                     int(AValue.size()), SQLITE_TRANSIENT));
}

void TSqliteStatement::Bind_Null(int AParamIdx) {
    SQLite3Check(DatabaseHandle(), sqlite3_bind_null(CheckedHandle(), AParamIdx));
}

// Callers pass the bare name, so "ID" is looked up as ":ID"; SQLite's 0 for an unknown name
// becomes ESQLite3 with SQLITE_RANGE.
int TSqliteStatement::ParamIndex(const QString& AParamName) const {
    const QByteArray name = (QLatin1Char(':') + AParamName).toUtf8();
    const int index = sqlite3_bind_parameter_index(CheckedHandle(), name.constData());
    if (index == 0)
        throw ESQLite3(
            SQLITE_RANGE,
            QStringLiteral("Parameter %1 not found in the statement").arg(QString::fromUtf8(name)));
    return index;
}

// Only SQLITE_BUSY and SQLITE_LOCKED are retried; any other code ends the loop, and no wait
// follows the last attempt.
int TSqliteStatement::StepAttempts() {
    sqlite3_stmt* handle = CheckedHandle();
    int resultCode = SQLITE_OK;
    for (int attempt = 1; attempt <= StepAttemptCount; ++attempt) {
        resultCode = sqlite3_step(handle);
        if (resultCode != SQLITE_BUSY && resultCode != SQLITE_LOCKED)
            break;
        if (attempt < StepAttemptCount)
            std::this_thread::sleep_for(BusyWait);
    }
    return resultCode;
}

int TSqliteStatement::Step() {
    const int resultCode = StepAttempts();
    if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE)
        SQLite3Raise(DatabaseHandle(), resultCode);
    return resultCode;
}

int TSqliteStatement::StepAndReset() {
    int resultCode = StepAttempts();
    // Read before Reset, which can replace the connection's error text; it is read again only when
    // the reset's code is taken instead.
    QString message = QString::fromUtf8(sqlite3_errmsg(DatabaseHandle()));
    // Runs before any exception is thrown, so the statement is ready for its next binding whatever
    // the outcome.
    const int resetCode = Reset();
    // A step that only says "error" leaves the precise code to the reset.
    if ((resultCode == SQLITE_OK || resultCode == SQLITE_ERROR) && resetCode != SQLITE_OK) {
        resultCode = resetCode;
        message = QString::fromUtf8(sqlite3_errmsg(DatabaseHandle()));
    }
    if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE)
        SQLite3Throw(DatabaseHandle(), resultCode, message);
    return resultCode;
}

int TSqliteStatement::Reset() noexcept {
    return FHandle ? sqlite3_reset(FHandle.get()) : SQLITE_MISUSE;
}

int TSqliteStatement::Column_Count() const {
    return sqlite3_column_count(CheckedHandle());
}

int TSqliteStatement::Column_Type(int AColumn) const {
    return sqlite3_column_type(CheckedHandle(), AColumn);
}

QString TSqliteStatement::Column_Name(int AColumn) const {
    return QString::fromUtf8(sqlite3_column_name(CheckedHandle(), AColumn));
}

int TSqliteStatement::Column_Int(int AColumn) const {
    return sqlite3_column_int(CheckedHandle(), AColumn);
}

qint64 TSqliteStatement::Column_Int64(int AColumn) const {
    return sqlite3_column_int64(CheckedHandle(), AColumn);
}

double TSqliteStatement::Column_Double(int AColumn) const {
    return sqlite3_column_double(CheckedHandle(), AColumn);
}

QByteArray TSqliteStatement::Column_Str(int AColumn) const {
    return Column_StrView(AColumn).toByteArray();
}

// The text is fetched before its byte count so the length is that of the UTF-8 form; a NULL column
// gives a null pointer and an empty view.
QByteArrayView TSqliteStatement::Column_StrView(int AColumn) const {
    sqlite3_stmt* handle = CheckedHandle();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, AColumn));
    return QByteArrayView(text, text ? sqlite3_column_bytes(handle, AColumn) : 0);
}

QString TSqliteStatement::Column_Str16(int AColumn) const {
    sqlite3_stmt* handle = CheckedHandle();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, AColumn));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(handle, AColumn)) : QString();
}

QByteArray TSqliteStatement::Column_Blob(int AColumn) const {
    sqlite3_stmt* handle = CheckedHandle();
    // SQLite returns a null pointer for both NULL and an empty BLOB, and both become an empty
    // QByteArray.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(handle, AColumn));
    return QByteArray(data, data ? sqlite3_column_bytes(handle, AColumn) : 0);
}

void TLibraryStatement::BindByIndex(int AParamIdx, const QDateTime& AValue) {
    Bind_Double(AParamIdx, DateTimeToJulianDay(AValue));
}

void TLibraryStatement::BindByIndex(int AParamIdx, const QVariant& AValue) {
    // Chosen by the variant's current type: integers go through int64, QDate becomes a date-time
    // and then a Julian day, and any type not listed, ULongLong among them, binds its toString()
    // text.
    switch (AValue.typeId()) {
    case QMetaType::UnknownType:
        Bind_Null(AParamIdx);
        break;
    case QMetaType::Bool:
        BindByIndex(AParamIdx, AValue.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Long:
        Bind_Int64(AParamIdx, AValue.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        Bind_Double(AParamIdx, AValue.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        BindByIndex(AParamIdx, AValue.toDateTime());
        break;
    case QMetaType::QByteArray:
        Bind_Blob(AParamIdx, AValue.toByteArray());
        break;
    default:
        Bind_Str16(AParamIdx, AValue.toString());
        break;
    }
}

QDateTime TLibraryStatement::Column_DateTime(int AColumn) const {
    return JulianDayToDateTime(Column_Double(AColumn));
}
