#include "LibraryFixture.h"

#include "db/SqliteConnection.h"
#include "db/Transaction.h"

#include <sqlite3.h>

namespace {

class TransactionTest : public TTempFolderTest {
protected:
    void SetUp() override {
        TTempFolderTest::SetUp();
        FDB.SetDatabaseName(FilePath(QStringLiteral("test.db3")));
        FDB.OpenWithAutoCreate();
        FDB.Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT)");
    }
    void TearDown() override {
        FDB.Close();
        TTempFolderTest::TearDown();
    }
    qint64 RowCount() { return QueryIntOn(FDB, QStringLiteral("SELECT COUNT(*) FROM T")); }
    void Insert() { FDB.Execute("INSERT INTO T (Name) VALUES ('row')"); }
    // What SQLite does on its own after a disk-full or I/O error inside a transaction.
    void SQLiteRollsBackOnItsOwn() { sqlite3_exec(FDB.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); }

    TLibraryConnection FDB;
};

struct TFailure : std::runtime_error {
    TFailure() : std::runtime_error("the unit of work failed") {}
};

} // namespace

// How a unit ends, by the way it is left and what it was told on exit.
TEST_F(TransactionTest, AUnitKeepsItsRowsOnlyWhenCommittedOrToldToKeepThem) {
    struct TCase {
        const char* Name;
        TTransaction::TOnExit OnExit;
        bool Commit;
        bool Fail;
        qint64 RowsKept;
    } const cases[] = {
        {"committed", TTransaction::TOnExit::Rollback, true, false, 1},
        {"left early", TTransaction::TOnExit::Rollback, false, false, 0},
        {"left by an exception", TTransaction::TOnExit::Rollback, false, true, 0},
        {"keeping work, left by an exception", TTransaction::TOnExit::Commit, false, true, 1},
        {"keeping work, committed", TTransaction::TOnExit::Commit, true, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FDB.Execute("DELETE FROM T");
        try {
            TTransaction transaction(FDB, c.OnExit);
            Insert();
            if (c.Fail)
                throw TFailure();
            if (c.Commit)
                transaction.Commit();
        } catch (const TFailure&) {
        }
        EXPECT_EQ(RowCount(), c.RowsKept);
        EXPECT_EQ(FDB.TransactionCount(), 0);
        EXPECT_NE(sqlite3_get_autocommit(FDB.Handle()), 0);
    }
}

TEST_F(TransactionTest, AnInnerUnitLeavesTheDecisionToTheOuterOne) {
    {
        TTransaction outer(FDB);
        {
            TTransaction inner(FDB);
            Insert();
            inner.Commit();
        }
        EXPECT_EQ(FDB.TransactionCount(), 1);
    } // the outer unit is left without a commit
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(TransactionTest, BatchesReachTheFileAsTheyAreCommitted) {
    try {
        TTransaction transaction(FDB);
        Insert();
        transaction.CommitAndContinue();
        Insert();
        throw TFailure();
    } catch (const TFailure&) {
    }
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(FDB.TransactionCount(), 0);
}

// After SQLite has rolled back on its own, ending the unit neither hides the
// error that caused it nor leaves the nesting count behind.
TEST_F(TransactionTest, AnAutomaticRollbackKeepsTheFirstErrorAndResetsTheCount) {
    for (const TTransaction::TOnExit onExit :
         {TTransaction::TOnExit::Rollback, TTransaction::TOnExit::Commit}) {
        QString seen;
        try {
            TTransaction transaction(FDB, onExit);
            Insert();
            SQLiteRollsBackOnItsOwn();
            throw std::runtime_error("database or disk is full");
        } catch (const std::exception& error) {
            seen = QString::fromUtf8(error.what());
        }
        EXPECT_EQ(seen, QStringLiteral("database or disk is full"));
        EXPECT_EQ(FDB.TransactionCount(), 0);
    }
    // The next unit is a real transaction again.
    {
        TTransaction transaction(FDB);
        Insert();
    }
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(TransactionTest, ACommitAfterAnAutomaticRollbackSaysNothingWasCommitted) {
    TTransaction transaction(FDB);
    Insert();
    SQLiteRollsBackOnItsOwn();
    try {
        transaction.Commit();
        FAIL() << "a lost transaction was reported as committed";
    } catch (const ESQLite3& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("rolled back"))) << error.Message().toStdString();
    }
    EXPECT_EQ(FDB.TransactionCount(), 0);
    // A unit begun inside a lost one would write outside any transaction: refused.
    FDB.StartTransaction();
    SQLiteRollsBackOnItsOwn();
    EXPECT_THROW(TTransaction inner(FDB), ESQLite3);
    FDB.Rollback();
    EXPECT_EQ(FDB.TransactionCount(), 0);
}

// A full disk, made real with a page limit: the caller sees the real error, the
// full disk (not a failure of the transaction's own rollback).
TEST_F(TransactionTest, AFullDiskReportsTheRealError) {
    FDB.Execute("PRAGMA max_page_count = 3");
    QString seen;
    try {
        TTransaction transaction(FDB, TTransaction::TOnExit::Commit);
        for (int i = 0; i < 10000; ++i)
            FDB.Execute("INSERT INTO T (Name) VALUES ('a row long enough to fill a few pages quickly')");
        transaction.Commit();
    } catch (const ESQLite3& error) {
        seen = error.Message();
    }
    EXPECT_TRUE(seen.startsWith(QStringLiteral("The disk that holds the library's folder ")))
        << seen.toStdString();
    EXPECT_EQ(FDB.TransactionCount(), 0);
    EXPECT_NE(sqlite3_get_autocommit(FDB.Handle()), 0);
}
