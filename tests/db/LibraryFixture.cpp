/*
 * Shared setup for the library tests. TTempFolderTest gives each test a temporary folder and sends
 * the log there at full detail. TLibraryTest opens a fresh library in that folder and runs the
 * schema update. The free functions insert test samples and run single-value queries on any
 * connection, so tests with a connection of their own can use them too. SetUp and TearDown come in
 * pairs: the log's file and level are saved before being changed and restored afterwards, and the
 * library is closed before the log is restored.
 */
#include "LibraryFixture.h"

#include "core/ChLog.h"
#include "db/SchemaUpdater.h"
#include "support/TestPaths.h"

#include <sqlite3.h>

void TTempFolderTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    // The log is shared by every test, so its file and level are saved for TearDown to restore.
    FOldLogFileName = Log.FileName();
    FOldLogLevel = Log.MinimumLevel();
    // Each test logs into its own folder, where LogLines reads it back.
    Log.SetFileName(FilePath(QStringLiteral("Crateon.log")));
    Log.SetMinimumLevel(TChLog::TLevel::Debug); // every line, whatever a data module set before
}

void TTempFolderTest::TearDown() {
    Log.SetFileName(FOldLogFileName);
    Log.SetMinimumLevel(FOldLogLevel);
}

// Returns the message part of each log line, in order, skipping empty lines and lines that start
// with a dash.
QStringList TTempFolderTest::LogLines() const {
    const QString text = QString::fromUtf8(ReadWholeFile(FilePath(QStringLiteral("Crateon.log"))));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('-')))                            // the separator of the run
            lines.append(line.mid(line.indexOf(QLatin1String("] ")) + 2)); // without time stamp and level tag
    return lines;
}

void TLibraryTest::SetUp() {
    TTempFolderTest::SetUp();
    FPath = FilePath(QStringLiteral("Crateon.db3"));
    FDB.SetDatabaseName(FPath);
    // A new library file in the test folder, brought up to date by the schema update; each test
    // applies fix-ups itself if it needs them.
    FDB.OpenWithAutoCreate();
    TSchemaUpdater().Execute(FDB);
}

void TLibraryTest::TearDown() {
    // The library is closed first, while the test's log is still in place.
    FDB.Close();
    TTempFolderTest::TearDown();
}

qint64 TLibraryTest::AddSample(const TTestSample& sample) {
    return AddTestSample(FDB, sample);
}

// Reuses the Path row whose Name equals the sample's path and inserts one only when none exists,
// so samples in the same folder share a path ID. The lookup statement has its own block so it is
// finished before the insert.
qint64 AddTestSample(TSamplesDatabase& FDB, const TTestSample& sample) {
    qint64 pathID = 0;
    {
        TLibraryStatement find = FDB.PrepareEx(QStringLiteral("SELECT ID FROM Path WHERE Name = ?"));
        find.BindByIndex(1, sample.Path);
        if (find.Step() == SQLITE_ROW)
            pathID = find.Column_Int64(0);
    }
    if (pathID == 0) {
        TLibraryStatement insert = FDB.PrepareEx(QStringLiteral("INSERT INTO Path (Name) VALUES (?)"));
        insert.BindByIndex(1, sample.Path);
        insert.StepAndReset();
        pathID = FDB.LastInsertRowID();
    }
    // Every column is bound by name from TTestSample, so a test sets only the fields it cares
    // about and takes the defaults for the rest.
    TLibraryStatement insert = FDB.PrepareEx(QStringLiteral(
        "INSERT INTO Sample (Name, Extension, PathID, FileTypeID, SampleRate, Channels, BitsPerSample, "
        "Duration, "
        "FileSize, Rating, Comment, Tempo, ModifiedDateTime, AddedDateTime, LastPreviewDateTime, "
        "TimeSigNumerator, TimeSigDenominator, RootNote) "
        "VALUES (:Name, :Extension, :PathID, :FileTypeID, :SampleRate, :Channels, :BitsPerSample, :Duration, "
        ":FileSize, :Rating, :Comment, :Tempo, :Modified, :Added, :LastPreview, :TimeSigNumerator, "
        ":TimeSigDenominator, :RootNote)"));
    insert.BindByName(QStringLiteral("Name"), sample.Name);
    insert.BindByName(QStringLiteral("Extension"), sample.Extension);
    insert.BindByName(QStringLiteral("PathID"), pathID);
    insert.BindByName(QStringLiteral("FileTypeID"), sample.FileTypeID);
    insert.BindByName(QStringLiteral("SampleRate"), sample.SampleRate);
    insert.BindByName(QStringLiteral("Channels"), sample.Channels);
    insert.BindByName(QStringLiteral("BitsPerSample"), sample.BitsPerSample);
    insert.BindByName(QStringLiteral("Duration"), sample.Duration);
    insert.BindByName(QStringLiteral("FileSize"), sample.FileSize);
    insert.BindByName(QStringLiteral("Rating"), sample.Rating);
    insert.BindByName(QStringLiteral("Comment"), sample.Comment);
    insert.BindByName(QStringLiteral("Tempo"), sample.Tempo);
    insert.BindByName(QStringLiteral("Modified"), sample.Modified);
    insert.BindByName(QStringLiteral("Added"), sample.Added);
    insert.BindByName(QStringLiteral("LastPreview"), sample.LastPreview);
    insert.BindByName(QStringLiteral("TimeSigNumerator"), sample.TimeSigNumerator);
    insert.BindByName(QStringLiteral("TimeSigDenominator"), sample.TimeSigDenominator);
    insert.BindByName(QStringLiteral("RootNote"), sample.RootNote);
    insert.StepAndReset();
    // The new sample's ID, read right after the insert on the same connection.
    return FDB.LastInsertRowID();
}

qint64 TLibraryTest::QueryInt(const QString& sql) {
    return QueryIntOn(FDB, sql);
}

QStringList TLibraryTest::QueryTexts(const QString& sql) {
    QStringList texts;
    TLibraryStatement statement = FDB.PrepareEx(sql);
    while (statement.Step() == SQLITE_ROW)
        texts.append(statement.Column_Str16(0));
    return texts;
}

qint64 QueryIntOn(TSqliteConnection& db, const QString& sql) {
    TLibraryStatement statement = db.PrepareEx(sql);
    // Returns -1 when the query gives no row, so a missing row can be told apart from a count of
    // zero.
    return statement.Step() == SQLITE_ROW ? statement.Column_Int64(0) : -1;
}

// Opens a separate connection to the file at path and reads the first column of the first row, or
// -1 when there is no row.
qint64 QueryIntIn(const QString& path, const QString& sql) {
    TSqliteConnection db;
    db.SetDatabaseName(path);
    db.Open();
    return QueryIntOn(db, sql);
}
