#include "db/Transaction.h"

#include "core/ChLog.h"

TTransaction::TTransaction(TSqliteConnection& db, TOnExit onExit) : FDB(db), FOnExit(onExit) {
    FDB.StartTransaction();
}

TTransaction::~TTransaction() {
    if (FActive)
        End(FOnExit == TOnExit::Commit);
}

void TTransaction::Commit() {
    FActive = false;
    try {
        FDB.Commit();
    } catch (...) {
        End(false); // the count must come back to where it was before this unit
        throw;
    }
}

void TTransaction::CommitAndContinue() {
    Commit();
    FDB.StartTransaction();
    FActive = true;
}

void TTransaction::End(bool commit) noexcept {
    FActive = false;
    try {
        if (commit)
            FDB.Commit();
        else
            FDB.Rollback();
        return;
    } catch (const std::exception& error) {
        Log.SendError(QStringLiteral("Ending a transaction failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        Log.SendError(QStringLiteral("Ending a transaction failed"));
    }
    if (commit)
        End(false); // a commit that failed still has to give its level back
}
