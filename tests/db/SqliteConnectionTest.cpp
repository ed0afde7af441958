/*
 * Exercises the SQLite connection layer on a temporary library file: opening and creating, error
 * reporting, binding and reading each type, nested transactions, locking, the forward-only query
 * and Julian-day dates. Most tests use the SqliteConnectionTest fixture. Its SetUp creates
 * test.db3 through TRecordingDatabase, so table T exists, then clears the recorded steps; TearDown
 * closes the connection. Tests that close or rename the connection restore the fixture's path or
 * reopen it before they end. The last test checks that a background writer's write-ahead log is
 * checkpointed on a thread of its own.
 */
#include "LibraryFixture.h"

#include "db/JulianDay.h"
#include "db/LogCheckpoints.h"
#include "db/SqliteConnection.h"
#include "db/SqliteQuery.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cmath>
#include <functional>
#include <sqlite3.h>

namespace {

// Records the lifecycle steps in the order they run.
class TRecordingDatabase : public TLibraryConnection {
public:
    // Names of the hooks in the order they are called; tests read it and clear it between
    // connection steps.
    QStringList Steps;

protected:
    void BeforeConnect() override { Steps << QStringLiteral("BeforeConnect"); }
    void AfterConnect() override { Steps << QStringLiteral("AfterConnect"); }
    void BeforeCreateDatabase() override { Steps << QStringLiteral("BeforeCreateDatabase"); }
    // The base initialisation runs first, and the step is recorded only after it returns.
    void InitDatabase() override {
        TLibraryConnection::InitDatabase();
        Steps << QStringLiteral("InitDatabase");
    }
    // Table T is created only on the create path. Every freshly created file the tests use
    // therefore holds it, and a plain reopen leaves its rows untouched.
    void AfterCreateDatabase() override {
        Steps << QStringLiteral("AfterCreateDatabase");
        Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Value)");
    }
    void BeforeDisconnect() override { Steps << QStringLiteral("BeforeDisconnect"); }
    void AfterDisconnect() override { Steps << QStringLiteral("AfterDisconnect"); }
};

class SqliteConnectionTest : public TTempFolderTest {
protected:
    // The file is new, so OpenWithAutoCreate takes the create path. Its recorded steps are cleared
    // so each test starts from an empty list.
    void SetUp() override {
        TTempFolderTest::SetUp();
        FPath = FilePath(QStringLiteral("test.db3"));
        FDB.SetDatabaseName(FPath);
        FDB.OpenWithAutoCreate();
        FDB.Steps.clear();
    }
    void TearDown() override {
        FDB.Close();
        TTempFolderTest::TearDown();
    }
    qint64 RowCount() { return QueryIntOn(FDB, QStringLiteral("SELECT COUNT(*) FROM T")); }

    QString FPath;
    TRecordingDatabase FDB;
};

} // namespace

TEST_F(SqliteConnectionTest, AutoCreateRunsTheCreateSequenceOnceAndThenOnlyConnects) {
    TRecordingDatabase db;
    db.SetDatabaseName(FilePath(QStringLiteral("new.db3")));
    db.OpenWithAutoCreate();
    // The failed open has run its first step before the create sequence starts.
    EXPECT_EQ(db.Steps, QStringList({"BeforeConnect", "BeforeConnect", "BeforeCreateDatabase", "InitDatabase",
                                     "AfterCreateDatabase", "AfterConnect"}));
    db.Close();
    // Steps 0 to 5 are the open sequence; Close adds the two disconnect hooks after them.
    EXPECT_EQ(db.Steps.mid(6), QStringList({"BeforeDisconnect", "AfterDisconnect"}));
    db.Steps.clear();
    db.OpenWithAutoCreate();
    // The file now exists, so the open succeeds at the first try. InitDatabase runs on every
    // connect, but the create hooks do not.
    EXPECT_EQ(db.Steps, QStringList({"BeforeConnect", "InitDatabase", "AfterConnect"}));
    EXPECT_TRUE(db.Connected());
}

TEST_F(SqliteConnectionTest, MissingFileCannotBeOpenedWithoutCreation) {
    TSqliteConnection db;
    const QString path = FilePath(QStringLiteral("missing.db3"));
    db.SetDatabaseName(path);
    try {
        db.Open();
        FAIL() << "Open created a file";
    } catch (const EFOpenError& e) {
        // Open refuses a missing file with EFOpenError naming the path. It neither creates the
        // file nor leaves the connection open.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file ") + path);
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(db.Connected());
}

TEST_F(SqliteConnectionTest, StateErrorsNameTheProblem) {
    // CreateDatabase and renaming are refused while connected. Once the connection is closed, a
    // null or blank name is rejected by all three ways to connect.
    EXPECT_THROW(FDB.CreateDatabase(), EDatabaseError);
    EXPECT_THROW(FDB.SetDatabaseName(QStringLiteral("other.db3")), EDatabaseError);
    FDB.Close();
    for (const QString& name : {QString(), QStringLiteral("   ")}) {
        FDB.SetDatabaseName(name);
        for (const auto& connect : {&TSqliteConnection::CreateDatabase, &TSqliteConnection::Open,
                                    &TSqliteConnection::OpenWithAutoCreate}) {
            try {
                (FDB.*connect)();
                FAIL();
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Invalid DatabaseName"));
            }
        }
    }
    // Each of these needs an open handle, and on the closed connection each throws the same
    // EDatabaseError message.
    const std::function<void()> closedOperations[] = {
        [&] { FDB.Execute("SELECT 1"); }, [&] { FDB.PrepareEx(QStringLiteral("SELECT 1")); },
        [&] { FDB.StartTransaction(); }, [&] { FDB.Commit(); }, [&] { FDB.LastInsertRowID(); }};
    for (const auto& operation : closedOperations) {
        try {
            operation();
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on a closed database"));
        }
    }
    // Restores the fixture's file name, which the loop left as blank text.
    FDB.SetDatabaseName(FPath);
}

TEST_F(SqliteConnectionTest, CreateDatabaseReplacesAFileItCanRemoveButNotAFolder) {
    FDB.Close();
    FDB.CreateDatabase(); // the existing database file is replaced by an empty one
    // AfterCreateDatabase has made T again in the new file, so the table exists and is empty.
    EXPECT_EQ(RowCount(), 0);
    FDB.Close();
    const QString folder = FilePath(QStringLiteral("folder.db3"));
    // A folder with contents stands where the file would go. It cannot be removed, so
    // CreateDatabase raises EFCreateError, and the folder and its subfolder survive.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    FDB.SetDatabaseName(folder);
    try {
        FDB.CreateDatabase();
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file ") + folder);
    }
    EXPECT_TRUE(QDir(folder + QStringLiteral("/inside")).exists());
    FDB.SetDatabaseName(FPath);
}

TEST_F(SqliteConnectionTest, FailedStatementsRaiseWithCodeAndMessageAndLeaveTheConnectionUsable) {
    try {
        FDB.PrepareEx(QStringLiteral("SELEC nonsense"));
        FAIL();
    } catch (const ESQLite3& e) {
        // A parse failure raises ESQLite3 carrying SQLite's primary result code and its message
        // text.
        EXPECT_EQ(e.ErrorCode(), SQLITE_ERROR);
        EXPECT_TRUE(e.Message().contains(QLatin1String("syntax error"))) << e.what();
    }
    FDB.Execute("INSERT INTO T (ID, Name) VALUES (1, 'a')");
    // The statement prepares without error; the UNIQUE conflict on the primary key only appears
    // when it is stepped.
    TLibraryStatement duplicate = FDB.PrepareEx(QStringLiteral("INSERT INTO T (ID, Name) VALUES (1, 'b')"));
    try {
        duplicate.StepAndReset();
        FAIL();
    } catch (const ESQLite3& e) {
        EXPECT_EQ(e.ErrorCode(), SQLITE_CONSTRAINT);
        EXPECT_TRUE(e.Message().contains(QLatin1String("UNIQUE"))) << e.what();
    }
    EXPECT_THROW(FDB.Execute("INSERT INTO Nowhere VALUES (1)"), ESQLite3);
    // After three failures the connection still writes: rows 1 and 2 make a count of 2.
    FDB.Execute("INSERT INTO T (ID, Name) VALUES (2, 'c')");
    EXPECT_EQ(RowCount(), 2);
}

// A library with no room left says so, names its folder and the free space on
// it, whichever way the write came: SQLite's own "database or disk is full" (or
// "disk I/O error") gives the user nothing to act on. SQLite's page limit takes
// the room here.
TEST_F(SqliteConnectionTest, AFullLibrarySaysTheDiskIsFullAndNamesItsFolder) {
    // Caps the file at its current page count, so any insert that needs a new page fails with
    // SQLITE_FULL. Each 100000-byte zeroblob needs more pages.
    FDB.Execute(QStringLiteral("PRAGMA max_page_count = %1")
                    .arg(QueryIntOn(FDB, QStringLiteral("PRAGMA page_count")))
                    .toUtf8());
    const QString insert = QStringLiteral("INSERT INTO T (ID, Value) VALUES (%1, zeroblob(100000))");
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"Execute", [&] { FDB.Execute(insert.arg(1).toUtf8()); }},
        {"Step", [&] { FDB.PrepareEx(insert.arg(2)).Step(); }},
        {"StepAndReset", [&] { FDB.PrepareEx(insert.arg(3)).StepAndReset(); }},
    };
    const QString folder = QFileInfo(FPath).absolutePath();
    for (const auto& [name, write] : writes) {
        try {
            write();
            ADD_FAILURE() << name << " found room";
        } catch (const ESQLite3& e) {
            // Masking with 0xff reduces an extended result code to SQLite's primary one.
            EXPECT_EQ(e.ErrorCode() & 0xff, SQLITE_FULL) << name;
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("The disk that holds the library's folder %1 is full (").arg(folder)))
                << name << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral(" free). Please free some space"))) << name;
        }
    }
    // None of the inserts was stored, and each of the three failures logged its message once.
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(LogLines().filter(QStringLiteral("The disk that holds the library's folder ")).size(), 3);
}

TEST_F(SqliteConnectionTest, DateTimesAreStoredAsJulianDaysOfLocalTime) {
    struct TCase {
        QDateTime Value;
        double Stored;
    };
    // Julian days begin at noon, so midnight of 1899-12-30 ends in .5, and noon a day and a half
    // later gives a whole 2415020.0. An invalid QDateTime is stored as 0.0 and must read back
    // equal to an invalid one.
    const TCase cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 2415018.5},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 2415020.0},
        {QDateTime(QDate(2013, 4, 29), QTime(9, 5, 7, 42)), 0}, // only the round trip is checked
        {QDateTime(), 0.0},                                     // never
    };
    TLibraryStatement insert =
        FDB.PrepareEx(QStringLiteral("INSERT INTO T (ID, Value) VALUES (:ID, :Value)"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        insert.BindByName(QStringLiteral("ID"), i);
        insert.BindByName(QStringLiteral("Value"), cases[i].Value);
        insert.StepAndReset();
    }
    TLibraryStatement select =
        FDB.PrepareEx(QStringLiteral("SELECT Value, julianday(:Text) FROM T WHERE ID = :ID"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        select.BindByName(QStringLiteral("ID"), i);
        select.BindByName(QStringLiteral("Text"),
                          cases[i].Value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        ASSERT_EQ(select.Step(), SQLITE_ROW);
        EXPECT_EQ(select.Column_DateTime(0), cases[i].Value) << i;
        if (cases[i].Stored != 0) {
            EXPECT_DOUBLE_EQ(select.Column_Double(0), cases[i].Stored);
        }
        if (cases[i].Value.isValid()) { // SQLite's own julianday() of the same wall-clock time
            // 1e-8 days is about 0.86 ms, so the stored value must agree with SQLite's parsing of
            // the same text to within a millisecond.
            EXPECT_NEAR(select.Column_Double(0), select.Column_Double(1), 1e-8);
        }
        // Reset lets the same statement be stepped again with the next bindings.
        select.Reset();
    }
}

TEST_F(SqliteConnectionTest, BooleansBindAsOneAndZeroAndReadTrueOnlyForOne) {
    TLibraryStatement insert = FDB.PrepareEx(QStringLiteral("INSERT INTO T (Value) VALUES (?)"));
    insert.BindByIndex(1, true);
    insert.StepAndReset();
    insert.BindByIndex(1, false);
    insert.StepAndReset();
    EXPECT_EQ(FDB.SqlBool(true), 1);
    EXPECT_EQ(FDB.SqlBool(false), 0);
    TLibraryStatement select = FDB.PrepareEx(QStringLiteral("SELECT Value FROM T ORDER BY ID"));
    ASSERT_EQ(select.Step(), SQLITE_ROW);
    EXPECT_EQ(select.Column_Int(0), 1);
    ASSERT_EQ(select.Step(), SQLITE_ROW);
    EXPECT_EQ(select.Column_Int(0), 0);

    // Only an exact 1 reads as true; 2, -1 and NULL all give false.
    const std::pair<const char*, bool> reads[] = {
        {"1", true}, {"0", false}, {"2", false}, {"-1", false}, {"NULL", false}};
    for (const auto& [literal, expected] : reads) {
        TLibraryStatement statement = FDB.PrepareEx(QStringLiteral("SELECT ") + QLatin1String(literal));
        ASSERT_EQ(statement.Step(), SQLITE_ROW);
        EXPECT_EQ(statement.Column_Boolean(0), expected) << literal;
    }
}

TEST_F(SqliteConnectionTest, ParametersBindByNameWithoutTheColonAndTextSurvivesUnchanged) {
    // Quotes, LIKE wildcards, the escape character, backslashes, non-Latin text, an emoji outside
    // the BMP and a null QString must each come back unchanged through both the UTF-16 and the
    // UTF-8 reader.
    const QString texts[] = {QStringLiteral("it's \"quoted\""), QStringLiteral("50%_mix ¬ \\back\\slash"),
                             QStringLiteral("Grüße 日本 🥁"), QString()};
    TLibraryStatement insert = FDB.PrepareEx(QStringLiteral("INSERT INTO T (Name) VALUES (:Name)"));
    for (const QString& text : texts) {
        // The name is given without the leading colon that the SQL uses.
        insert.BindByName(QStringLiteral("Name"), text);
        insert.StepAndReset();
    }
    TLibraryStatement select = FDB.PrepareEx(QStringLiteral("SELECT Name FROM T ORDER BY ID"));
    for (const QString& text : texts) {
        ASSERT_EQ(select.Step(), SQLITE_ROW);
        EXPECT_EQ(select.Column_Str16(0), text);
        EXPECT_EQ(select.Column_Str(0), text.toUtf8());
    }
    // Binding a name the statement does not have raises ESQLite3.
    EXPECT_THROW(insert.BindByName(QStringLiteral("Missing"), 1), ESQLite3);
}

TEST_F(SqliteConnectionTest, VariantsAndBlobsBindByTheirType) {
    TLibraryStatement insert = FDB.PrepareEx(QStringLiteral("INSERT INTO T (ID, Value) VALUES (?, ?)"));
    // 2 to the 40th needs more than 32 bits, the byte array holds NUL bytes, and an empty QVariant
    // binds NULL. Value has no declared type in T, so SQLite keeps each storage class, and
    // Column_Type reports it.
    const std::pair<QVariant, int> cases[] = {{QVariant(qint64(1) << 40), SQLITE_INTEGER},
                                              {QVariant(2.5), SQLITE_FLOAT},
                                              {QVariant(QStringLiteral("text")), SQLITE_TEXT},
                                              {QVariant(QByteArray("\0\1\2", 3)), SQLITE_BLOB},
                                              {QVariant(), SQLITE_NULL}};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // IDs 1 to 5 keep the rows in case order for the ORDER BY ID read.
        insert.BindByIndex(1, i + 1);
        insert.BindByIndex(2, cases[i].first);
        insert.StepAndReset();
    }
    TLibraryStatement select = FDB.PrepareEx(QStringLiteral("SELECT Value FROM T ORDER BY ID"));
    for (const auto& [value, type] : cases) {
        ASSERT_EQ(select.Step(), SQLITE_ROW);
        EXPECT_EQ(select.Column_Type(0), type);
        if (type == SQLITE_BLOB) {
            EXPECT_EQ(select.Column_Blob(0), value.toByteArray());
        }
        if (type == SQLITE_INTEGER) {
            EXPECT_EQ(select.Column_Int64(0), value.toLongLong());
        }
    }
}

TEST_F(SqliteConnectionTest, NestedTransactionsCollapseIntoTheOutermost) {
    int begins = 0, commits = 0;
    struct TCounts {
        int* Begins;
        int* Commits;
    } counts{&begins, &commits};
    // Traces each statement SQLite runs, to count how many BEGIN and COMMIT statements actually
    // reach the database. Each startsWith result adds 1 or 0 to the counter.
    sqlite3_trace_v2(
        FDB.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            auto* c = static_cast<TCounts*>(context);
            const QByteArray sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            *c->Begins += sql.startsWith("BEGIN");
            *c->Commits += sql.startsWith("COMMIT");
            return 0;
        },
        &counts);
    FDB.StartTransaction();
    FDB.StartTransaction();
    EXPECT_EQ(FDB.TransactionCount(), 2);
    FDB.Execute("INSERT INTO T (Name) VALUES ('a')");
    // The inner Commit only counts down: the transaction stays open, and SQLite is still out of
    // autocommit mode.
    FDB.Commit();
    EXPECT_TRUE(FDB.InTransaction());
    EXPECT_EQ(sqlite3_get_autocommit(FDB.Handle()), 0);
    FDB.Commit();
    EXPECT_FALSE(FDB.InTransaction());
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(commits, 1);
    FDB.Commit(); // without a transaction: nothing happens
    EXPECT_EQ(commits, 1);
    // A zero mask removes the trace callback, whose context points to locals of this test.
    sqlite3_trace_v2(FDB.Handle(), 0, nullptr, nullptr);

    // An inner rollback only counts down; the outer level decides.
    FDB.StartTransaction();
    FDB.StartTransaction();
    FDB.Execute("INSERT INTO T (Name) VALUES ('b')");
    // Row 'b' survives because the outer Commit overrules the inner Rollback, so the count goes
    // from 1 to 2.
    FDB.Rollback();
    FDB.Commit();
    EXPECT_EQ(RowCount(), 2);
    FDB.StartTransaction();
    FDB.Execute("INSERT INTO T (Name) VALUES ('c')");
    // With only one level open, Rollback does undo the work, so 'c' is discarded and the count
    // stays 2.
    FDB.Rollback();
    EXPECT_EQ(RowCount(), 2);
}

TEST_F(SqliteConnectionTest, CreateIndexNamesTheIndexAfterTableAndColumnsAndIsRepeatable) {
    FDB.Execute("CREATE TABLE SmartGroupRule (SmartGroupID INTEGER, SeqNo INTEGER)");
    // The second call must not fail on the existing index, and the check below finds only one
    // index.
    for (int i = 0; i < 2; ++i)
        FDB.CreateIndex(QStringLiteral("SmartGroupRule"),
                        {QStringLiteral("SmartGroupID"), QStringLiteral("SeqNo")});
    TLibraryStatement statement =
        FDB.PrepareEx(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index'"));
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    // The index name is the table name and the column names joined with no separator.
    EXPECT_EQ(statement.Column_Str16(0), QStringLiteral("SmartGroupRuleSmartGroupIDSeqNo"));
    EXPECT_EQ(statement.Column_Str16(1),
              QStringLiteral(
                  "CREATE INDEX SmartGroupRuleSmartGroupIDSeqNo ON SmartGroupRule (SmartGroupID, SeqNo)"));
    EXPECT_EQ(statement.Step(), SQLITE_DONE);
}

TEST_F(SqliteConnectionTest, ClosingFinalizesStatementsThatAreStillPrepared) {
    TLibraryStatement statement = FDB.PrepareEx(QStringLiteral("SELECT Name FROM T"));
    // Close must finalize the statement even after it has been moved into another object.
    TLibraryStatement moved = std::move(statement);
    FDB.Close(); // sqlite3_close refuses while statements are unfinalized
    EXPECT_FALSE(FDB.Connected());
    EXPECT_TRUE(moved.Finalized());
    EXPECT_THROW(moved.Step(), EDatabaseError);
    // Reopens the file for the fixture's TearDown.
    FDB.Open();
}

TEST_F(SqliteConnectionTest, DoubleQuotedEmptyTextIsAStringLiteral) {
    // SQLite reads "" as a string literal when no column has that name. The smart-group clauses
    // write their empty-text tests this way.
    TLibraryStatement statement = FDB.PrepareEx(QStringLiteral("SELECT '' = \"\", 'x' <> \"\""));
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.Column_Int(0), 1);
    EXPECT_EQ(statement.Column_Int(1), 1);
}

TEST_F(SqliteConnectionTest, StepGivesUpOnAFileLockedByAnotherConnection) {
    FDB.Execute("INSERT INTO T (Name) VALUES ('a')");
    TLibraryConnection other;
    other.SetDatabaseName(FPath);
    other.Open();
    // In exclusive locking mode the other connection keeps its lock after the write commits, so
    // FDB's read cannot take a shared lock.
    other.SetLockingMode(TLockingMode::lmExclusive);
    other.Execute("INSERT INTO T (Name) VALUES ('b')"); // holds the exclusive lock from now on
    TLibraryStatement select = FDB.PrepareEx(QStringLiteral("SELECT COUNT(*) FROM T"));
    try {
        // Step raises SQLITE_BUSY rather than waiting for the lock to be released.
        select.Step();
        FAIL();
    } catch (const ESQLite3& e) {
        EXPECT_EQ(e.ErrorCode(), SQLITE_BUSY);
    }
    // After Reset and the other connection's close, the same statement succeeds and sees both
    // rows.
    select.Reset();
    other.Close();
    ASSERT_EQ(select.Step(), SQLITE_ROW);
    EXPECT_EQ(select.Column_Int(0), 2);
}

TEST_F(SqliteConnectionTest, ForwardOnlyQueryWalksRowsWithNamedAndNumberedParameters) {
    // Value holds each name's length: kick 4, snare 5, hat 3 and "kick 2" 6.
    for (const char* name : {"kick", "snare", "hat", "kick 2"})
        FDB.Execute16(QStringLiteral("INSERT INTO T (Name, Value) VALUES ('%1', length('%1'))")
                          .arg(QLatin1String(name)));
    TSqliteQuery query(&FDB);
    query.SetSelectSQL(QStringLiteral("SELECT ID, Name, Value FROM T WHERE Name LIKE :Pattern AND Value >= ? "
                                      "ORDER BY ID"));
    // The ? follows :Pattern, so SQLite numbers it 2. The filter %k% with Value >= 4 keeps only
    // 'kick' and 'kick 2'.
    query.SetParamByName(QStringLiteral("Pattern"), QStringLiteral("%k%"));
    query.SetParam(2, qint64(4));
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.FieldByName(QStringLiteral("name")).AsString() +
                     QString::number(query.FieldByName(QStringLiteral("VALUE")).AsInteger());
    EXPECT_EQ(names, QStringList({"kick4", "kick 26"}));
    EXPECT_THROW(query.FieldByName(QStringLiteral("Name")), EDatabaseError); // past the last row
    query.Close();

    // Reopening after Close binds the new pattern. With no matching row, Eof is true at once.
    query.SetParamByName(QStringLiteral("Pattern"), QStringLiteral("nothing"));
    query.Open();
    EXPECT_TRUE(query.Eof());
    query.SetSelectSQL(QStringLiteral("SELECT Name FROM T"));
    query.Open();
    // An unknown column name raises EDatabaseError even while the query is on a row.
    EXPECT_THROW(query.FieldByName(QStringLiteral("Unknown")), EDatabaseError);
}

TEST(JulianDay, TheFastFileTimeConversionAgreesToTheMillisecond) {
    // Across a year and a half in steps that land on every hour and odd milliseconds.
    const qint64 start = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    // Each step adds 7 hours and 12345 ms, 25212345 ms in all, so about 1885 samples cover the 550
    // days.
    for (qint64 ms = start; ms < start + 550LL * 86400000; ms += 3600000LL * 7 + 12345) {
        const double exact = DateTimeToJulianDay(QDateTime::fromMSecsSinceEpoch(ms));
        // The difference in days times 86400000 is in milliseconds, and rounding it to 0 means the
        // two conversions agree within half a millisecond.
        EXPECT_EQ(std::llround((EpochMsecsToJulianDay(ms) - exact) * 86400000.0), 0) << ms;
    }
    // One millisecond before the epoch checks a negative input.
    EXPECT_EQ(
        std::llround((EpochMsecsToJulianDay(-1) - DateTimeToJulianDay(QDateTime::fromMSecsSinceEpoch(-1))) *
                     86400000.0),
        0);
}

// A background writer's log is folded into the library on another thread while it
// goes on writing: the library file grows meanwhile (with a write-ahead log only a
// checkpoint writes it).
TEST_F(SqliteConnectionTest, ABackgroundWritersLogIsFoldedInOnAThreadOfItsOwn) {
    // Switches the library to a write-ahead log, which the next line confirms.
    FDB.PrepareForBackgroundWriting();
    ASSERT_TRUE(FDB.WriteAheadLog());
    const qint64 before = QFileInfo(FPath).size();
    const QByteArray filler(1000, 'x');
    {
        // The checkpointer exists only inside this block, so the row count and integrity check
        // below run after it is gone.
        const TLogCheckpoints checkpoints(FDB, 20);
        // 50 batches of 20 rows of 1000 bytes write about 1,000,000 bytes, and the file must grow
        // by more than half of that while the batches commit.
        for (int batch = 0; batch < 50; ++batch) {
            FDB.StartTransaction();
            TLibraryStatement insert = FDB.PrepareEx(QStringLiteral("INSERT INTO T (Name) VALUES (?)"));
            for (int i = 0; i < 20; ++i) {
                insert.Bind_Blob(1, filler);
                insert.StepAndReset();
            }
            FDB.Commit();
        }
        // qWaitFor keeps the event loop running while it polls, for up to 10000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(FPath).size() > before + 500 * 1000; }, 10000))
            << QFileInfo(FPath).size();
    }
    EXPECT_EQ(RowCount(), 1000);
    // The integrity check confirms that the checkpoints left a consistent file.
    EXPECT_EQ(FDB.PragmaValue(QStringLiteral("integrity_check")), QStringLiteral("ok"));
}
