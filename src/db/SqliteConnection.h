#pragma once

#include "db/SQLite3Error.h"
#include "db/SqliteStatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

enum class TTransactionType { ttDeferred, ttImmediate, ttExclusive };

// One connection to one SQLite database file. Opening, creating and closing run
// fixed sequences of overridable steps so that derived classes can hook in (the
// library database builds its schema after creation and its cache after connect).
class TSqliteConnection {
public:
    TSqliteConnection();
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;
    // Closes the handle without running the disconnect steps: derived parts are
    // gone by now, so derived classes close in their own destructors.
    virtual ~TSqliteConnection();

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& AName);
    bool Connected() const { return FHandle != nullptr; }
    // True when the open connection built its file from nothing (a new or an empty file).
    bool Created() const { return FCreated; }
    sqlite3* Handle() const { return FHandle.get(); }

    // A connection that only the thread using it ever touches skips SQLite's lock
    // around each call, which a million rows read call some twenty million
    // times. Set before opening; by default a connection may be shared.
    void SetOneThreadOnly(bool AValue);
    // Opens the existing file read-write; never creates one.
    void Open();
    // Replaces any file at DatabaseName by a new, empty database.
    void CreateDatabase();
    // Opens the file, or creates it when there is no file at the path at all.
    void OpenWithAutoCreate();
    void Close();
    // Raises the "not connected" error when the connection is closed.
    void CheckConnected() const;

    void Execute(const QByteArray& ASqlUtf8);
    void Execute16(const QString& ASql);
    // Prepares the first statement of the text; nothing is left behind on failure.
    TLibraryStatement PrepareEx(const QString& ASql);
    // The value a pragma reads back ("PRAGMA journal_mode" gives "delete", …).
    QString PragmaValue(const QString& AName);
    qint64 LastInsertRowID() const;
    int Changes() const;

    // Nested calls collapse into the outermost transaction.
    void StartTransaction(TTransactionType AType = TTransactionType::ttDeferred);
    void Commit();
    void Rollback();
    bool InTransaction() const { return FTransactionCount > 0; }
    int TransactionCount() const { return FTransactionCount; }

    // Creates the index named after the table and its columns, unless it exists.
    void CreateIndex(const QString& ATableName, const QStringList& AColumnNames);
    static int SqlBool(bool AValue) { return AValue ? 1 : 0; }

protected:
    virtual void BeforeConnect() {}
    virtual void AfterConnect() {}
    virtual void BeforeCreateDatabase() {}
    virtual void InitDatabase() {}
    virtual void AfterCreateDatabase() {}
    virtual void BeforeDisconnect() {}
    virtual void AfterDisconnect() {}

private:
    friend class TSqliteStatement;
    struct THandleCloser {
        void operator()(sqlite3* handle) const noexcept;
    };
    using THandle = std::unique_ptr<sqlite3, THandleCloser>;

    void CheckCanConnect() const;
    THandle OpenHandle(int AFlags);
    void ConnectHandle(THandle AHandle, bool ACreated);
    void EndTransaction(const char* ASql);
    // True when SQLite has no transaction open although the count says there is one.
    bool SQLiteRolledBack() const;
    [[noreturn]] static void RaiseRolledBack();
    void FinalizeStatements() noexcept;
    void RegisterStatement(TSqliteStatement* AStatement);
    void UnregisterStatement(TSqliteStatement* AStatement) noexcept;
    void ReplaceStatement(TSqliteStatement* AOld, TSqliteStatement* ANew) noexcept;

    QString FDatabaseName;
    THandle FHandle;
    bool FCreated = false;
    bool FOneThreadOnly = false;
    std::vector<TSqliteStatement*> FStatements;
    int FTransactionCount = 0;
};

enum class TLockingMode { lmNormal, lmExclusive };

// The connection with the two settings the program makes on every file.
class TLibraryConnection : public TSqliteConnection {
public:
    void SetLockingMode(TLockingMode AValue);
    void SetLegacyFileFormat(bool AValue);
    // How long a write waits for another connection's write to end before it
    // fails as busy; the window's connection keeps the short default, the
    // background writer waits long.
    void SetBusyTimeout(int AMilliseconds);
    // Whether this connection checkpoints the write-ahead log on its own when it
    // grows (the background writer does; the window's connection never waits
    // for the disk that way).
    void SetAutoCheckpoint(bool AEnabled);
    // Has the library keep a write-ahead log, flushed at checkpoints: readers on
    // other connections then never wait for a writer, and a crash can cost the
    // last commits of a background writer, never the library's integrity. The
    // mode is stored in the file, so the program asks for it only once it knows
    // the file is its library at its version. A file where it cannot be had
    // (read-only, a file system without shared memory) keeps its journal.
    void UseWriteAheadLog();
    // Folds the log back into the file and returns to the rollback journal, as
    // the program leaves the library when it ends: a file at rest needs no
    // shared-memory file beside it, so it can still be read where its folder
    // cannot be written (read-only media, a share mounted read-only).
    void UseRollbackJournal();
    bool WriteAheadLog();
    // Sets up a connection that writes from a background thread (a scan, the
    // analysis): it shares the log, waits long for the window's short writes,
    // checkpoints the log itself, and keeps the indexes it writes in memory.
    void PrepareForBackgroundWriting();
    // A page cache that holds a large library's indexes: SQLite's default of
    // 2 MB would fetch their pages from the file again for every batch.
    void UseLargePageCache();

protected:
    void InitDatabase() override;
    // Makes SampleInfoView on the connection.
    void AfterConnect() override;
};
