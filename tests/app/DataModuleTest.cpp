/*
 * Starts TDM in a temporary home, with XDG_DATA_HOME pointed into it and message boxes recorded.
 * It then checks what each kind of library file on disk leads to: a new library, an upgrade with
 * one backup, a refusal that leaves the file unchanged, or a read-only open that names the holder.
 * StartupFixture builds older libraries with TSamplesDatabase and the schema updater, then reads
 * back the stored version, the backups and the log. Most tests scope TDM so that its shut-down has
 * run before the checks on disk. The global StartupFailed flag is reset around every test.
 */
#include "app/DataModule.h"

#include "core/AppSettings.h"
#include "core/CRExceptions.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater1to2.h"
#include "db/SqliteConnection.h"
#include "support/LockHolder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The fixed opening of the box shown when the database cannot be initialised. Tests append CRLF
// CRLF and the library path and compare it as a prefix.
const QString DatabaseErrorBox = QStringLiteral(
    "A problem occurred while attempting to initialise the database.\r\nThe application will now close.");

// Start-up in a temporary home: XDG_DATA_HOME points into it, boxes are recorded.
struct StartupFixture : ::testing::Test {
    QTemporaryDir home;
    // Declared after home, so it is built from a directory that already exists.
    TScopedEnv dataHome{"XDG_DATA_HOME", home.path()};
    QString dataPath = home.filePath(QStringLiteral("Vellmark/Crateon"));
    QString libraryPath = dataPath + QStringLiteral("/Crateon.db3");
    // Saved so TearDown can point the log back where it was, since TDM writes its log under
    // dataPath.
    QString previousLog = Log.FileName();
    TMessageBoxRecorder boxes;

    // StartupFailed is global, so it is cleared to stop one test's failure from leaking into the
    // next.
    void SetUp() override { StartupFailed = false; }
    void TearDown() override {
        StartupFailed = false;
        Log.SetFileName(previousLog);
    }

    // A library file left by an older program: version 1, or 2 after one step.
    void MakeLibrary(int version, const QString& extraSql = {}) {
        QDir().mkpath(dataPath);
        TSamplesDatabase db;
        db.SetDatabaseName(libraryPath);
        db.OpenWithAutoCreate();
        if (version == 2) {
            TSchemaUpdater1to2().Execute(db);
            db.SetSchemaVersion(2);
        }
        if (version > 2)
            db.SetSchemaVersion(version);
        if (!extraSql.isEmpty())
            db.Execute16(extraSql);
        db.Close();
    }
    QStringList Backups() const {
        // Backups are found by their name pattern, and only in dataPath.
        return QDir(dataPath).entryList({QStringLiteral("Crateon Backup *.db3")}, QDir::Files);
    }
    int StoredVersion() const {
        TSamplesDatabase db;
        db.SetDatabaseName(libraryPath);
        db.Open();
        return db.SchemaVersion();
    }
    QString LogText() const {
        return QString::fromUtf8(ReadWholeFile(dataPath + QStringLiteral("/Crateon.log")));
    }
};

} // namespace

TEST_F(StartupFixture, FirstStartCreatesTheLibraryQuietly) {
    {
        TDM dm;
        EXPECT_FALSE(StartupFailed);
        // DM points at the live module only while it exists.
        EXPECT_EQ(DM, &dm);
        ASSERT_NE(dm.DB, nullptr);
        // A new library is created at schema version 3.
        EXPECT_EQ(dm.DB->SchemaVersion(), 3);
        EXPECT_NE(dm.Audio, nullptr);
        EXPECT_NE(dm.Rex, nullptr);
        EXPECT_EQ(dm.DataPath, dataPath);
    }
    EXPECT_EQ(DM, nullptr);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_EQ(StoredVersion(), 3);
    const QString log = LogText();
    // Each run's log opens with a line of 80 dashes.
    EXPECT_TRUE(log.startsWith(QString(80, QLatin1Char('-')) + QStringLiteral("\n")));
    EXPECT_TRUE(log.contains(QLatin1String("[ INFO] Initialising database")));
    EXPECT_FALSE(log.contains(QLatin1String("[DEBUG] ")))
        << "the log writes information and above by default";
    // Shut-down wrote the settings with every key.
    TRegIniFile ini(dataPath + QStringLiteral("/Crateon.ini"));
    // After shut-down, General holds 9 keys, and AnalysisWorkers is stored as 1.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("General")).size(), 9);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("General"), QStringLiteral("AnalysisWorkers"), 0), 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("General"), QStringLiteral("LogLevel"), {}),
              QStringLiteral("info"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Audio"), QStringLiteral("AudioDeviceIndex")));
}

TEST_F(StartupFixture, OlderLibrariesAreBackedUpOnceAndUpgraded) {
    // Each older version in turn. dataPath is wiped first, so each pass finds exactly one backup.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        QDir(dataPath).removeRecursively();
        MakeLibrary(version);
        const QByteArray before = ReadWholeFile(libraryPath);
        // A fresh recorder for each pass, so the earlier pass's box is not counted.
        TMessageBoxRecorder local;
        {
            TDM dm;
            EXPECT_FALSE(StartupFailed);
        }
        ASSERT_EQ(local.Boxes().size(), 1);
        EXPECT_EQ(local.Boxes()[0].Kind, TMessageBoxKind::Info);
        EXPECT_TRUE(local.Boxes()[0].Text.startsWith(
            QStringLiteral("This is the first time you have run this version")));
        const QStringList backups = Backups();
        ASSERT_EQ(backups.size(), 1);
        // The backup name is a fixed prefix, then 8 digits, a space and 9 digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Crateon Backup \\d{8} \\d{9}\\.db3$"))
                        .match(backups[0])
                        .hasMatch());
        // The backup is a byte-for-byte copy of the file as it was before the upgrade.
        EXPECT_EQ(ReadWholeFile(dataPath + QLatin1Char('/') + backups[0]), before);
        EXPECT_EQ(StoredVersion(), 3);
        EXPECT_TRUE(LogText().contains(QStringLiteral("[ INFO] Backup completed")));
    }
}

TEST_F(StartupFixture, ANewerLibraryIsLeftUntouched) {
    // Version 4 is one above the 3 this program expects.
    MakeLibrary(4);
    const QByteArray before = ReadWholeFile(libraryPath);
    {
        TDM dm;
        EXPECT_TRUE(StartupFailed);
    }
    // Two boxes: first the note about the newer structure, then the general error naming the path.
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(
        QStringLiteral("The database structure appears to have been upgraded")));
    EXPECT_TRUE(
        boxes.Boxes()[1].Text.startsWith(DatabaseErrorBox + QStringLiteral("\r\n\r\n") + libraryPath));
    // The file's bytes are unchanged and no backup is made.
    EXPECT_EQ(ReadWholeFile(libraryPath), before);
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_TRUE(LogText().contains(QStringLiteral("[ERROR] Unable to initialise the database: Database "
                                                  "schema already at 4 which is higher than the level "
                                                  "expected by the application (3).")));
}

TEST_F(StartupFixture, AFailedUpgradeKeepsTheOldVersionAndTheBackup) {
    MakeLibrary(1, QStringLiteral("CREATE TABLE Bookmark (Other INTEGER)")); // in the way of the upgrade
    {
        TDM dm;
        EXPECT_TRUE(StartupFailed);
    }
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_TRUE(
        boxes.Boxes()[1].Text.startsWith(DatabaseErrorBox + QStringLiteral("\r\n\r\n") + libraryPath));
    EXPECT_EQ(Backups().size(), 1);
    // The failed upgrade leaves version 1 on disk and keeps the backup made before it.
    EXPECT_EQ(StoredVersion(), 1);
    EXPECT_TRUE(LogText().contains(QStringLiteral("[ERROR] Unable to upgrade the database: ")));
    EXPECT_TRUE(QFile::exists(dataPath + QStringLiteral("/Crateon.ini")))
        << "settings are saved after a failure";
}

TEST_F(StartupFixture, FilesThatAreNoLibraryEndTheStartWithoutHarm) {
    QDir().mkpath(dataPath);
    // This file is not an SQLite file, so start-up must fail without changing it.
    WriteWholeFile(libraryPath, QByteArray("this is not a database, just some text that is long enough"));
    const QByteArray before = ReadWholeFile(libraryPath);
    {
        TDM dm;
        EXPECT_TRUE(StartupFailed);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(
        boxes.Boxes()[0].Text.startsWith(DatabaseErrorBox + QStringLiteral("\r\n\r\n") + libraryPath));
    EXPECT_EQ(ReadWholeFile(libraryPath), before);
    EXPECT_TRUE(LogText().contains(QStringLiteral("[ERROR] Unable to initialise the database: ")));
}

// What a first start that was killed or ran out of disk while creating the
// library leaves behind: a file without tables. It is new, not broken, so the
// next start builds the library in it instead of failing for ever.
TEST_F(StartupFixture, ALibraryFileWithoutTablesIsBuiltLikeANewOne) {
    const auto emptySqliteFile = [this] {
        TSqliteConnection db;
        db.SetDatabaseName(libraryPath);
        db.OpenWithAutoCreate();
        db.Execute("PRAGMA user_version = 0"); // a valid header, no table
        db.Close();
    };
    const auto zeroBytes = [this] { WriteWholeFile(libraryPath, QByteArray()); };
    // Each leftover in turn. The previous file is removed and the boxes cleared, so both passes
    // start alike.
    for (const auto& makeFile : {std::function<void()>(zeroBytes), std::function<void()>(emptySqliteFile)}) {
        QDir().mkpath(dataPath);
        QFile::remove(libraryPath);
        makeFile();
        boxes.Clear();
        {
            TDM dm;
            EXPECT_FALSE(StartupFailed);
        }
        EXPECT_TRUE(boxes.Boxes().isEmpty());
        EXPECT_TRUE(Backups().isEmpty());
        // Built to version 3 with no box and no backup, just as on a first start.
        EXPECT_EQ(StoredVersion(), 3);
    }
}

// Another program holds the library open for reading: browsing and preview
// still work, the user is told once and by whom, and no write is attempted
// that would fail at every click.
TEST_F(StartupFixture, ALibraryThatCannotBeWrittenIsOpenedForReadingAndSaysSo) {
    {
        TDM first; // a library to hold
    }
    boxes.Clear();
    // The library keeps a write-ahead log: readers elsewhere no longer stand in
    // the way, a writer does.
    const TReadLockHolder holder(libraryPath, TReadLockHolder::TLock::Write);
    ASSERT_TRUE(holder.Holding());
    // Started while the write lock is held.
    TDM dm;
    ASSERT_FALSE(StartupFailed);
    EXPECT_TRUE(dm.DB->ReadOnly());
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Warning);
    const QString text = boxes.Boxes()[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The library ") + libraryPath +
                                QStringLiteral(" can be read but not changed")))
        << text.toStdString();
    // Only a prefix of the holding process's name is matched.
    EXPECT_TRUE(text.contains(QStringLiteral("held by crateon_app_te"))) << text.toStdString();
    EXPECT_GT(dm.DB->Samples().Count(), -1); // reading works
    // Writing a preview date on a read-only library must not throw.
    EXPECT_NO_THROW(dm.DB->TouchSamplePreviewDate(SampleId(1)));
}

// One program writes a library at a time: a second one (another user's, or one
// on another machine sharing the folder) finds the lock file, says who holds the
// library and browses it read-only; once the first has gone, the library is free.
TEST_F(StartupFixture, ASecondProgramOnTheLibraryReadsItAndNamesTheHolder) {
    {
        // The block scopes the first TDM, so the second one starts while the first still holds the
        // library.
        auto first = std::make_unique<TDM>();
        ASSERT_FALSE(first->DB->ReadOnly());
        // The writer uses a write-ahead log while it runs.
        EXPECT_TRUE(first->DB->WriteAheadLog());
        TDM second;
        ASSERT_FALSE(StartupFailed);
        EXPECT_TRUE(second.DB->ReadOnly());
        ASSERT_EQ(boxes.Boxes().size(), 1);
        const QString text = boxes.Boxes()[0].Text;
        EXPECT_TRUE(text.contains(QStringLiteral("it is in use by ")));
        // Both modules run in this process, so the holder named is this process's PID.
        EXPECT_TRUE(text.contains(QStringLiteral(" (process %1 on ").arg(QCoreApplication::applicationPid())))
            << text.toStdString();
        EXPECT_TRUE(QFile::exists(libraryPath + QStringLiteral(".lock")));
    }
    // The lock file is removed once the first module has gone.
    EXPECT_FALSE(QFile::exists(libraryPath + QStringLiteral(".lock")));
    // At rest the library has its rollback journal again (header bytes 18 and 19
    // are 1 for it, 2 for the write-ahead log): readable where nothing can be written.
    EXPECT_EQ(ReadWholeFile(libraryPath).mid(18, 2), QByteArray("\x01\x01"));
    EXPECT_FALSE(QFile::exists(libraryPath + QStringLiteral("-wal")));
    boxes.Clear();
    // With the writer gone, a new start is writable and shows no box.
    TDM again;
    EXPECT_FALSE(again.DB->ReadOnly());
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(StartupFixture, ADatabasePathNamingAMissingFolderIsNotCreated) {
    QDir().mkpath(dataPath);
    const QString elsewhere = home.filePath(QStringLiteral("missing/library"));
    // The ini's DatabasePath names a folder that does not exist.
    WriteWholeFile(dataPath + QStringLiteral("/Crateon.ini"),
                   "[General]\nDatabasePath=" + elsewhere.toUtf8() + "\n");
    {
        TDM dm;
        EXPECT_TRUE(StartupFailed);
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    // The first four CRLF-separated sections are the two message lines, a blank line, and the path
    // with the library file name appended.
    EXPECT_EQ(boxes.Boxes()[0].Text.section(QStringLiteral("\r\n"), 0, 3),
              DatabaseErrorBox + QStringLiteral("\r\n\r\n") + elsewhere + QStringLiteral("/Crateon.db3"));
}

TEST_F(StartupFixture, ADatabasePathPutsTheLibraryThere) {
    const QString elsewhere = home.filePath(QStringLiteral("library"));
    QDir().mkpath(elsewhere);
    QDir().mkpath(dataPath);
    WriteWholeFile(dataPath + QStringLiteral("/Crateon.ini"),
                   "[General]\nDatabasePath=" + elsewhere.toUtf8() + "\n");
    {
        TDM dm;
        EXPECT_FALSE(StartupFailed);
    }
    // The library is created in the configured folder and not in the default one.
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/Crateon.db3")));
    EXPECT_FALSE(QFile::exists(libraryPath));
}

TEST_F(StartupFixture, AFailedBackupSaysSoAndRaises) {
    TDM dm;
    TMessageBoxRecorder local;
    // A failed backup both shows a box and throws ECRDatabaseBackup.
    EXPECT_THROW(dm.BackupDatabase(home.filePath(QStringLiteral("gone.db3"))), ECRDatabaseBackup);
    ASSERT_EQ(local.Boxes().size(), 1);
    EXPECT_EQ(local.Boxes()[0].Text,
              QStringLiteral("A problem occurred while trying to make a backup copy of the database."));
}
