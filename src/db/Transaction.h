#pragma once

#include "db/SqliteConnection.h"

// One unit of work in the library, begun as a (nested) deferred transaction.
// Commit() ends it as done. Left without Commit(), by an exception or an early
// return, it rolls back, or commits what was done when made with
// TOnExit::Commit (the scanner, the purge, the bookmark editor and the commands
// keep work done before a failure). The destructor never throws: the error that
// made the unit fail is the one its caller sees.
class TTransaction {
public:
    enum class TOnExit { Rollback, Commit };

    explicit TTransaction(TSqliteConnection& db, TOnExit onExit = TOnExit::Rollback);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // Ends the unit; raises when SQLite cannot commit it (the unit is over then too).
    void Commit();
    // Commits what was done so far and goes on in a new transaction: large
    // units of work reach the disk in batches.
    void CommitAndContinue();

private:
    void End(bool commit) noexcept;

    TSqliteConnection& FDB;
    TOnExit FOnExit;
    bool FActive = true;
};
