#include "db/SqliteConnection.h"

#include "core/ChLog.h"
#include "core/FormatText.h"
#include "db/NaturalOrder.h"
#include "db/SQLite3Error.h"
#include "db/SampleInfoView.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>

namespace {

const QString ClosedDatabaseText = QStringLiteral("Cannot perform this operation on a closed database");
constexpr int ProbeBusyTimeoutMs = 80;
const QString OpenDatabaseText = QStringLiteral("Cannot perform this operation on an open database");

// Filter clauses compare with "" written in double quotes, and the Sample table
// declares DEFAULT "". SQLite builds may turn such literals off; keep them on.
void EnableDoubleQuotedStrings(sqlite3* handle) {
    SQLite3Check(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 1, nullptr));
    SQLite3Check(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr));
}

// SQLite keeps memory statistics under one process-wide lock taken at every
// allocation, which a scan's inserts make by the million; nothing here reads
// them. Only possible before SQLite's first use, so once, before the first open.
void LeaveMemoryStatisticsOff() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

const char* TransactionWord(TTransactionType AType) {
    switch (AType) {
    case TTransactionType::ttImmediate:
        return "IMMEDIATE";
    case TTransactionType::ttExclusive:
        return "EXCLUSIVE";
    case TTransactionType::ttDeferred:
        break;
    }
    return "DEFERRED";
}

} // namespace

void TSqliteConnection::THandleCloser::operator()(sqlite3* handle) const noexcept {
    // close_v2 never fails: anything still open is released when it finishes.
    sqlite3_close_v2(handle);
}

TSqliteConnection::TSqliteConnection() = default;

TSqliteConnection::~TSqliteConnection() {
    FinalizeStatements();
    FHandle.reset();
}

void TSqliteConnection::SetDatabaseName(const QString& AName) {
    if (Connected())
        throw EDatabaseError(OpenDatabaseText);
    FDatabaseName = AName;
}

void TSqliteConnection::CheckConnected() const {
    if (!Connected())
        throw EDatabaseError(ClosedDatabaseText);
}

void TSqliteConnection::SetOneThreadOnly(bool AValue) {
    if (Connected())
        throw EDatabaseError(OpenDatabaseText);
    FOneThreadOnly = AValue;
}

TSqliteConnection::THandle TSqliteConnection::OpenHandle(int AFlags) {
    LeaveMemoryStatisticsOff();
    sqlite3* raw = nullptr;
    // Serialized unless told otherwise: the info panel's statistics read through
    // the window's connection from a worker thread.
    const int threading = FOneThreadOnly ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
    const int resultCode =
        sqlite3_open_v2(FDatabaseName.toUtf8().constData(), &raw, AFlags | threading, nullptr);
    THandle handle(raw); // SQLite hands out a handle even when the open fails
    if (resultCode == SQLITE_CANTOPEN && !(AFlags & SQLITE_OPEN_CREATE))
        throw EFOpenError(FormatText(QStringLiteral("Cannot open file %s"), {FDatabaseName}));
    SQLite3Check(handle.get(), resultCode);
    EnableDoubleQuotedStrings(handle.get());
    SQLite3Check(handle.get(), RegisterNaturalCollation(handle.get()));
    return handle;
}

// Makes the handle the connection's and runs the remaining connect steps; a
// failing step closes the handle again so that no half-open connection remains.
void TSqliteConnection::ConnectHandle(THandle AHandle, bool ACreated) {
    FHandle = std::move(AHandle);
    FTransactionCount = 0;
    FCreated = ACreated;
    try {
        InitDatabase();
        if (ACreated)
            AfterCreateDatabase();
        AfterConnect();
    } catch (...) {
        FinalizeStatements();
        FHandle.reset();
        FTransactionCount = 0;
        throw;
    }
}

void TSqliteConnection::CheckCanConnect() const {
    if (Connected())
        throw EDatabaseError(OpenDatabaseText);
    // SQLite would open a private temporary database for an empty name.
    if (FDatabaseName.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Invalid DatabaseName"));
}

void TSqliteConnection::Open() {
    CheckCanConnect();
    BeforeConnect();
    THandle handle = OpenHandle(SQLITE_OPEN_READWRITE);
    // SQLite reads the file lazily; read its schema now so that a file that is no
    // database, is damaged or is locked by another program fails here, untouched.
    // Like Step, wait out a short lock by another program before calling it an error.
    sqlite3_busy_timeout(handle.get(), ProbeBusyTimeoutMs);
    qint64 objectCount = 0;
    const int resultCode = sqlite3_exec(
        handle.get(), "SELECT COUNT(*) FROM sqlite_master",
        [](void* count, int, char** values, char**) {
            *static_cast<qint64*>(count) = values[0] ? QByteArray(values[0]).toLongLong() : 0;
            return 0;
        },
        &objectCount, nullptr);
    sqlite3_busy_timeout(handle.get(), 0);
    if (resultCode == SQLITE_CANTOPEN)
        throw EFOpenError(FormatText(QStringLiteral("Cannot open file %s"), {FDatabaseName}));
    SQLite3Check(handle.get(), resultCode);
    // A file without a single table or index (an empty file, or what a first start
    // that was killed or ran out of disk while creating left behind) is new: it is
    // built like a created one. A file with anything in it stays as it is.
    ConnectHandle(std::move(handle), objectCount == 0);
}

void TSqliteConnection::CreateDatabase() {
    CheckCanConnect();
    const QFileInfo existing(FDatabaseName);
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(FDatabaseName))
        throw EFCreateError(FormatText(QStringLiteral("Cannot create file %s"), {FDatabaseName}));
    BeforeConnect();
    BeforeCreateDatabase();
    ConnectHandle(OpenHandle(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), true);
}

void TSqliteConnection::OpenWithAutoCreate() {
    try {
        Open();
    } catch (const EFOpenError&) {
        // Only a missing file may be created. A file that is there but cannot be
        // opened (a folder, no permission) is the user's and must stay as it is.
        const QFileInfo existing(FDatabaseName);
        if (existing.exists() || existing.isSymLink())
            throw;
        CreateDatabase();
    }
}

void TSqliteConnection::Close() {
    if (!Connected())
        return;
    BeforeDisconnect();
    FinalizeStatements();
    SQLite3Check(FHandle.get(), sqlite3_close(FHandle.get()));
    (void)FHandle.release(); // sqlite3_close has freed it
    FTransactionCount = 0;
    AfterDisconnect();
}

void TSqliteConnection::Execute(const QByteArray& ASqlUtf8) {
    CheckConnected();
    char* errorText = nullptr;
    const int resultCode = sqlite3_exec(FHandle.get(), ASqlUtf8.constData(), nullptr, nullptr, &errorText);
    if (resultCode != SQLITE_OK) {
        const QString message = QString::fromUtf8(errorText ? errorText : sqlite3_errstr(resultCode));
        sqlite3_free(errorText);
        SQLite3Throw(FHandle.get(), resultCode, message);
    }
}

void TSqliteConnection::Execute16(const QString& ASql) {
    Execute(ASql.toUtf8());
}

QString TSqliteConnection::PragmaValue(const QString& AName) {
    TLibraryStatement query = PrepareEx(QStringLiteral("PRAGMA ") + AName);
    return query.Step() == SQLITE_ROW ? query.Column_Str16(0) : QString();
}

TLibraryStatement TSqliteConnection::PrepareEx(const QString& ASql) {
    CheckConnected();
    const QByteArray sql = ASql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int resultCode = sqlite3_prepare_v2(FHandle.get(), sql.constData(), int(sql.size()), &raw, nullptr);
    SQLite3Check(FHandle.get(), resultCode);
    if (!raw) // text without a statement: nothing could ever run
        throw ESQLite3(SQLITE_MISUSE, QStringLiteral("No SQL statement to prepare"));
    return TLibraryStatement(*this, raw);
}

qint64 TSqliteConnection::LastInsertRowID() const {
    CheckConnected();
    return sqlite3_last_insert_rowid(FHandle.get());
}

int TSqliteConnection::Changes() const {
    CheckConnected();
    return sqlite3_changes(FHandle.get());
}

void TSqliteConnection::StartTransaction(TTransactionType AType) {
    CheckConnected();
    if (FTransactionCount > 0 && SQLiteRolledBack())
        RaiseRolledBack(); // joining it would write outside any transaction
    if (FTransactionCount == 0)
        Execute(QByteArray("BEGIN ") + TransactionWord(AType) + " TRANSACTION;");
    ++FTransactionCount;
}

void TSqliteConnection::Commit() {
    EndTransaction("COMMIT TRANSACTION;");
}

void TSqliteConnection::Rollback() {
    EndTransaction("ROLLBACK TRANSACTION;");
}

// Only the outermost level ends SQLite's transaction; inner levels only count down.
// After a disk-full or I/O error SQLite may already have rolled the whole
// transaction back: the count still goes down, a rollback has nothing left to do,
// and a commit says that nothing was committed instead of "no transaction is active".
void TSqliteConnection::EndTransaction(const char* ASql) {
    CheckConnected();
    if (FTransactionCount == 0)
        return;
    const bool outermost = FTransactionCount == 1;
    const bool rolledBack = SQLiteRolledBack();
    if (outermost && !rolledBack) {
        Execute(ASql); // a failed COMMIT leaves the transaction open; so does the count
        FTransactionCount = 0;
        return;
    }
    --FTransactionCount;
    if (outermost && rolledBack && qstrncmp(ASql, "COMMIT", 6) == 0)
        RaiseRolledBack();
}

bool TSqliteConnection::SQLiteRolledBack() const {
    return sqlite3_get_autocommit(FHandle.get()) != 0;
}

void TSqliteConnection::RaiseRolledBack() {
    throw ESQLite3(SQLITE_ABORT, QStringLiteral("The transaction was rolled back after an earlier error; "
                                                "nothing of it was committed"));
}

void TSqliteConnection::CreateIndex(const QString& ATableName, const QStringList& AColumnNames) {
    Execute16(FormatText(
        QStringLiteral("CREATE INDEX IF NOT EXISTS %s ON %s (%s);"),
        {ATableName + AColumnNames.join(QString()), ATableName, AColumnNames.join(QStringLiteral(", "))}));
}

void TSqliteConnection::FinalizeStatements() noexcept {
    // Finalize unregisters, so take the list first.
    std::vector<TSqliteStatement*> statements;
    statements.swap(FStatements);
    for (TSqliteStatement* statement : statements) {
        statement->FDatabase = nullptr;
        statement->Finalize();
    }
}

void TSqliteConnection::RegisterStatement(TSqliteStatement* AStatement) {
    FStatements.push_back(AStatement);
}

void TSqliteConnection::UnregisterStatement(TSqliteStatement* AStatement) noexcept {
    auto found = std::find(FStatements.rbegin(), FStatements.rend(), AStatement);
    if (found != FStatements.rend())
        FStatements.erase(std::next(found).base());
}

void TSqliteConnection::ReplaceStatement(TSqliteStatement* AOld, TSqliteStatement* ANew) noexcept {
    std::replace(FStatements.begin(), FStatements.end(), AOld, ANew);
}

// The view reads whichever of the analysis's tables the file has now; the
// fix-ups make it again once they add them. A file whose schema cannot be read
// here fails at its first real statement, with that statement's error.
void TLibraryConnection::AfterConnect() {
    TSqliteConnection::AfterConnect();
    try {
        CreateSampleInfoView(*this);
    } catch (const Exception& error) {
        Log.SendDebug(QStringLiteral("The sample view with analysis could not be made: ") +
                      QString::fromUtf8(error.what()));
    }
}

void TLibraryConnection::InitDatabase() {
    TSqliteConnection::InitDatabase();
    SetLegacyFileFormat(false);
}

void TLibraryConnection::UseWriteAheadLog() {
    try {
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
    } catch (const ESQLite3&) { // a read-only file keeps what it has
    }
}

void TLibraryConnection::UseRollbackJournal() {
    try {
        Execute("PRAGMA journal_mode=DELETE");
    } catch (const ESQLite3&) { // another connection still open keeps the log; the next start folds it in
    }
}

bool TLibraryConnection::WriteAheadLog() {
    return PragmaValue(QStringLiteral("journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) ==
           0;
}

void TLibraryConnection::PrepareForBackgroundWriting() {
    constexpr int WriterBusyTimeoutMs = 10000;
    UseWriteAheadLog();
    SetBusyTimeout(WriterBusyTimeoutMs);
    SetAutoCheckpoint(true);
    UseLargePageCache();
}

void TLibraryConnection::UseLargePageCache() {
    Execute("PRAGMA cache_size = -65536");
}

void TLibraryConnection::SetBusyTimeout(int AMilliseconds) {
    CheckConnected();
    sqlite3_busy_timeout(Handle(), AMilliseconds);
}

void TLibraryConnection::SetAutoCheckpoint(bool AEnabled) {
    Execute(AEnabled ? "PRAGMA wal_autocheckpoint=10000" : "PRAGMA wal_autocheckpoint=0");
}

void TLibraryConnection::SetLockingMode(TLockingMode AValue) {
    Execute16(FormatText(QStringLiteral("PRAGMA %s=%s"),
                         {QStringLiteral("locking_mode"), AValue == TLockingMode::lmExclusive
                                                              ? QStringLiteral("EXCLUSIVE")
                                                              : QStringLiteral("NORMAL")}));
}

void TLibraryConnection::SetLegacyFileFormat(bool AValue) {
    Execute16(
        FormatText(QStringLiteral("PRAGMA %s=%s"), {QStringLiteral("legacy_file_format"),
                                                    AValue ? QStringLiteral("1") : QStringLiteral("0")}));
    // Current SQLite ignores that pragma; the setting itself lives in the connection's configuration.
    SQLite3Check(Handle(),
                 sqlite3_db_config(Handle(), SQLITE_DBCONFIG_LEGACY_FILE_FORMAT, AValue ? 1 : 0, nullptr));
}
