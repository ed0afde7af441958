/*
 * Tests creating, opening and upgrading the library file. A new file is created at version 1 with
 * fixed seed rows and indices, and the updater takes older files to version 3 in single steps,
 * logging each one. On failure the whole upgrade is rolled back and the file's bytes are
 * unchanged. Fix-ups are applied once, damaged, locked or newer files are left untouched, and
 * look-ups made once per sample use an index. The fixture gives each test a file in a temporary
 * folder and builds version 1 or 2 files to upgrade from.
 */
#include "LibraryFixture.h"

#include "core/CRExceptions.h"
#include "db/LibraryFixUps.h"
#include "db/SchemaUpdater.h"
#include "db/SchemaUpdater1to2.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <sqlite3.h>

namespace {

class SchemaTest : public TTempFolderTest {
protected:
    void SetUp() override {
        TTempFolderTest::SetUp();
        FPath = FilePath(QStringLiteral("Crateon.db3"));
        FDB.SetDatabaseName(FPath);
    }
    // The connection is closed before the base tear-down.
    void TearDown() override {
        FDB.Close();
        TTempFolderTest::TearDown();
    }

    // A new file, as SQLite and the schema creator leave it: version 1.
    void CreateVersion1() {
        // Creating the file leaves it at version 1, as the first test checks.
        FDB.OpenWithAutoCreate();
        // Samples of three file types, made before the loop columns existed.
        FDB.Execute("INSERT INTO Path (Name) VALUES ('/samples/')");
        // Type IDs 1, 3 and 4 give s1, s3 and s4. After the upgrade, s1 and s4 are marked for a
        // rescan and s3 is not ("s11", "s30", "s41").
        for (int fileTypeID : {1, 3, 4})
            FDB.Execute16(QStringLiteral("INSERT INTO Sample (Name, Extension, PathID, FileTypeID) "
                                         "VALUES ('s%1', 'x', 1, %1)")
                              .arg(fileTypeID));
    }
    void CreateVersion2() {
        CreateVersion1();
        // The step and the new version number are committed together, so the file is never at step
        // 2's schema with version 1.
        FDB.StartTransaction();
        TSchemaUpdater1to2().Execute(FDB);
        FDB.SetSchemaVersion(2);
        FDB.Commit();
    }
    QStringList Texts(const QString& sql) {
        QStringList texts;
        TLibraryStatement statement = FDB.PrepareEx(sql);
        while (statement.Step() == SQLITE_ROW)
            texts.append(statement.Column_Str16(0));
        return texts;
    }
    // Reads the first column of the first row. With no row, the empty text converts to 0.
    qint64 Int(const QString& sql) { return Texts(sql).value(0).toLongLong(); }
    QStringList Indices() {
        // Indices SQLite makes for constraints have no sql text, so this lists only the indices
        // the schema declares.
        return Texts(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                    "ORDER BY name"));
    }
    QStringList Columns(const QString& table) {
        return Texts(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    }

    QString FPath;
    TSamplesDatabase FDB;
};

} // namespace

TEST_F(SchemaTest, NewFileIsAtVersion1WithExactlyTheSeedRows) {
    FDB.OpenWithAutoCreate();
    EXPECT_EQ(FDB.SchemaVersion(), 1);
    // The fourth type cannot play in a new file. After the upgrade every type reads CanPlay 1.
    EXPECT_EQ(Texts(QStringLiteral("SELECT ID || ' ' || Name || ' ' || CanPlay FROM FileType ORDER BY ID")),
              QStringList({"1 WAV 1", "2 AIFF 1", "3 MP3 1", "4 ReCycle 0"}));
    EXPECT_EQ(Texts(QStringLiteral("SELECT FileTypeID || Extension FROM FileTypeExtension ORDER BY rowid")),
              QStringList({"1wav", "2aif", "2aiff", "2aifc", "3mp1", "3mp2", "3mp3", "4rx2"}));
    EXPECT_EQ(Texts(QStringLiteral(
                  "SELECT ID || ' ' || Name || ' ' || ComparisonType FROM SmartGroup ORDER BY ID")),
              QStringList({"1 Example: LoFi 1", "2 Example: Kick drums 0", "3 Example: Snare drums 0",
                           "4 Example: Vocal 1", "5 Example: Effects 1", "6 Example: Demo songs 0"}));
    EXPECT_EQ(Texts(QStringLiteral(
                  "SELECT SmartGroupID || '.' || SeqNo || ' ' || Item || ' ' || Comparison || ' ' || "
                  "Value1 || '|' || Value2 FROM SmartGroupRule ORDER BY SmartGroupID, SeqNo")),
              QStringList({"1.1 6 5 8|", "1.2 4 5 22050|", "2.1 0 7 kick|", "2.2 7 5 2000|", "2.3 12 11 |",
                           "3.1 0 7 snare|", "3.2 7 5 2000|", "3.3 12 11 |", "4.1 0 7 vocal|", "4.2 0 7 vox|",
                           "4.3 0 7 speech|", "4.4 0 7 vocoder|", "5.1 0 7 effects|", "5.2 0 7 fx|",
                           "6.1 0 7 demo|", "6.2 7 4 15000|"}));
    // The data tables start empty. Only the lookup tables are seeded.
    for (const char* table : {"Sample", "Path", "SampleGroup", "SampleGroupSample"})
        EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0) << table;
    EXPECT_EQ(
        Texts(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name")),
        QStringList({"FileType", "FileTypeExtension", "Path", "Sample", "SampleGroup", "SampleGroupSample",
                     "SampleView", "Schema", "SmartGroup", "SmartGroupRule"}));
    EXPECT_EQ(Indices(), QStringList({"PathName", "SampleAddedDateTime", "SampleBitsPerSample",
                                      "SampleChannels", "SampleFileTypeID", "SampleLastPreviewDateTime",
                                      "SampleName", "SamplePathID", "SamplePreviewCount", "SampleRating",
                                      "SampleSampleRate", "SmartGroupRuleSmartGroupIDSeqNo"}));
    EXPECT_EQ(Columns(QStringLiteral("SampleView")).size(), 18);
}

// A library made when AIFF knew only "aif" learns "aiff" and "aifc" once (an
// extension a user's own type already claims stays with that type), and its REX
// loops are read again once, at the next scan.
TEST_F(SchemaTest, FixUpsAreMadeOnceAndLeaveUsersTypesAlone) {
    CreateVersion1();
    // The file is first upgraded to version 3. Then the rescan flags and the two newer AIFF
    // extensions are removed, so that the fix-ups have work to do.
    TSchemaUpdater().Execute(FDB);
    FDB.Execute("UPDATE Sample SET ForceRescan = 0");
    FDB.Execute("DELETE FROM FileTypeExtension WHERE Extension IN ('aiff', 'aifc')");
    FDB.Execute("INSERT INTO FileType (Name, CanPlay, IsCustom) VALUES ('Compressed AIFF', 1, 1)");
    // The user's own type claims "AIFC" in capitals. The expected result keeps it with that type,
    // so the fix-ups add only "aiff" to AIFF.
    FDB.Execute16(QStringLiteral("INSERT INTO FileTypeExtension (FileTypeID, Extension) VALUES (%1, 'AIFC')")
                      .arg(FDB.LastInsertRowID()));
    const auto rescans = [this] {
        return Texts(QStringLiteral("SELECT Name FROM Sample WHERE ForceRescan = 1"));
    };
    // On the first run every fix-up is applied, so the returned count is the full number.
    EXPECT_EQ(ApplyLibraryFixUps(FDB), LibraryFixUpCount);
    EXPECT_EQ(Texts(QStringLiteral("SELECT t.Name || ' ' || e.Extension FROM FileTypeExtension e "
                                   "JOIN FileType t ON t.ID = e.FileTypeID WHERE e.Extension LIKE 'aif%' "
                                   "ORDER BY e.Extension")),
              QStringList({"AIFF aif", "Compressed AIFF AIFC", "AIFF aiff"}));
    // Only the sample of file type 4 is marked for a rescan.
    EXPECT_EQ(rescans(), QStringList({"s4"}));

    // Once made, a user's later choices stand.
    FDB.Execute("UPDATE Sample SET ForceRescan = 0");
    FDB.Execute("DELETE FROM FileTypeExtension WHERE Extension = 'aiff'");
    // A second run applies nothing: the "aiff" the user deleted is not added back, and no sample
    // is marked again.
    EXPECT_EQ(ApplyLibraryFixUps(FDB), 0);
    EXPECT_TRUE(rescans().isEmpty());
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM FileTypeExtension WHERE Extension = 'aiff'")), 0);
}

TEST_F(SchemaTest, NameColumnsIgnoreLetterCaseAndDefaultsApply) {
    FDB.OpenWithAutoCreate();
    // The name matches "WAV" although the text is "wav", since the column ignores letter case.
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM FileType WHERE Name = 'wav'")), 1);
    // PathID 1 has no Path row in a new file.
    FDB.Execute("INSERT INTO Sample (Name, Extension, PathID, FileTypeID) VALUES ('a', 'WAV', 1, 1)");
    // quote() shows the comment defaults to empty text, not NULL, while IsHidden and Rating
    // default to 0.
    EXPECT_EQ(Texts(QStringLiteral("SELECT quote(Comment) || IsHidden || Rating FROM Sample")),
              QStringList({"''00"}));
    // Without its Path row the sample is in no list.
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM SampleView")), 0);
}

TEST_F(SchemaTest, Version1UpgradesToVersion3WithEveryAddition) {
    CreateVersion1();
    TSchemaUpdater().Execute(FDB);
    // Both steps run in order, 1 to 2 and then 2 to 3.
    EXPECT_EQ(FDB.SchemaVersion(), 3);
    EXPECT_EQ(
        Texts(QStringLiteral("SELECT ID || ' ' || Name || CanPlay || IsCustom || IsEnabled FROM FileType "
                             "ORDER BY ID")),
        QStringList({"1 WAV101", "2 AIFF101", "3 MP3101", "4 ReCycle101", "5 Ogg Vorbis101", "6 FLAC101",
                     "7 Windows Media Audio101"}));
    EXPECT_EQ(Texts(QStringLiteral("SELECT FileTypeID || Extension FROM FileTypeExtension ORDER BY rowid")),
              QStringList({"1wav", "2aif", "2aiff", "2aifc", "3mp1", "3mp2", "3mp3", "4rx2", "4rex", "4rcy",
                           "5ogg", "5oga", "6flac", "6fla", "7wma"}));
    EXPECT_EQ(Texts(QStringLiteral("SELECT Name FROM TagCategory ORDER BY ID")),
              QStringList({"Type", "Genre"}));
    // Twenty-nine tags are seeded. The next test counts 30 after adding one, which shows the
    // second step does not seed them again.
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM Tag")), 29);
    EXPECT_EQ(
        Texts(QStringLiteral("SELECT Name FROM Tag WHERE CategoryID = 1 ORDER BY ID")).join(QLatin1Char(',')),
        QStringLiteral("Organ,Lead,Pad,Guitar,Bass,Drums,Brass,Vocal,Soundscapes,Sound effects"));
    EXPECT_EQ(Texts(QStringLiteral("SELECT Name FROM Tag WHERE CategoryID = 2 ORDER BY ID")).mid(3, 2),
              QStringList({"Electronica", "Drum & Bass"}));
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM Bookmark")), 0);
    // The five new columns follow the first eighteen.
    EXPECT_EQ(Columns(QStringLiteral("Sample")).mid(18),
              QStringList({"Tempo", "TimeSigNumerator", "TimeSigDenominator", "RootNote", "ForceRescan"}));
    // The rescan flag is set by file type, as noted where the version 1 file is made.
    EXPECT_EQ(Texts(QStringLiteral("SELECT Name || ForceRescan FROM Sample ORDER BY ID")),
              QStringList({"s11", "s30", "s41"}));
    EXPECT_EQ(Columns(QStringLiteral("SampleView")).mid(17),
              QStringList({"IsHidden", "Tempo", "TimeSigNumerator", "TimeSigDenominator", "RootNote"}));
    const QStringList indices = Indices();
    for (const char* index : {"SampleTempo", "TagCategoryID", "SampleTagTagID"})
        EXPECT_TRUE(indices.contains(QLatin1String(index))) << index;
    // A line announces the whole upgrade, and each step logs its start and its success.
    EXPECT_EQ(LogLines(), QStringList({"Database schema needs to be upgraded from version 1 to 3",
                                       "Updating database schema from version 1 to 2",
                                       "Schema updated successfully to version 2",
                                       "Updating database schema from version 2 to 3",
                                       "Schema updated successfully to version 3"}));
}

TEST_F(SchemaTest, Version2RunsOnlyTheSecondStepAndKeepsTagsAndBookmarks) {
    // Step 1 to 2 is already made here, so only the second step may run. The added tag and
    // bookmark must survive it.
    CreateVersion2();
    FDB.Tags().Add(TagCategoryId(1), QStringLiteral("Mine"));
    FDB.Bookmarks().Add({{}, QStringLiteral("Drums"), QStringLiteral("Library\\Locations"), 1});
    TSchemaUpdater().Execute(FDB);
    EXPECT_EQ(FDB.SchemaVersion(), 3);
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM Tag")), 30);
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM Bookmark")), 1);
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM FileType")), 7);
    EXPECT_EQ(LogLines(), QStringList({"Database schema needs to be upgraded from version 2 to 3",
                                       "Updating database schema from version 2 to 3",
                                       "Schema updated successfully to version 3"}));
}

TEST_F(SchemaTest, Version3FileIsLeftAloneWithoutALogLine) {
    CreateVersion1();
    TSchemaUpdater().Execute(FDB);
    FDB.Close();
    // The log file is removed, so its absence afterwards shows the second run logged nothing.
    QFile::remove(FilePath(QStringLiteral("Crateon.log")));
    const QByteArray before = ReadWholeFile(FPath);
    FDB.Open();
    TSchemaUpdater().Execute(FDB);
    FDB.Close();
    // The file is byte for byte as before: opening an up-to-date file writes nothing.
    EXPECT_EQ(ReadWholeFile(FPath), before);
    EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("Crateon.log"))));
}

TEST_F(SchemaTest, FailingSecondStepLeavesTheVersion1FileAsItWas) {
    CreateVersion1();
    // A column the second step wants to add is already there, so that step fails.
    FDB.Execute("ALTER TABLE Sample ADD COLUMN Tempo REAL NOT NULL DEFAULT 0;");
    FDB.Close();
    const QByteArray before = ReadWholeFile(FPath);
    FDB.Open();
    try {
        // The first step succeeds and the second throws, so the whole upgrade must be undone.
        TSchemaUpdater().Execute(FDB);
        FAIL();
    } catch (const ESQLite3& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("duplicate column name"))) << e.what();
    }
    // No transaction is left open. Version 1 and the missing TagCategory table show that the first
    // step was rolled back too.
    EXPECT_FALSE(FDB.InTransaction());
    EXPECT_EQ(FDB.SchemaVersion(), 1);
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'TagCategory'")), 0);
    FDB.Close();
    EXPECT_EQ(ReadWholeFile(FPath), before);
    // mid(3) skips the announcement and the first step's two lines.
    EXPECT_EQ(LogLines().mid(3), QStringList({"Updating database schema from version 2 to 3",
                                              "Schema update failed and rolled back!"}));
}

TEST_F(SchemaTest, VersionWithoutAStepIsReported) {
    FDB.OpenWithAutoCreate();
    // Without its row the version reads 0, and there is no step from 0 to 1.
    FDB.Execute("DELETE FROM Schema");
    EXPECT_EQ(FDB.SchemaVersion(), 0);
    try {
        TSchemaUpdater().Execute(FDB);
        FAIL();
    } catch (const ECRDatabaseNoSchemaUpdateStep& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No schema update step specified for version 0 to 1"));
    }
    EXPECT_EQ(FDB.SchemaVersion(), 0);
}

TEST_F(SchemaTest, FailedSchemaCreationRollsBackAndIsLogged) {
    // A Schema table in the way makes the first CREATE TABLE fail.
    class TBlockedDatabase : public TSamplesDatabase {
    protected:
        // Creates a Schema table before the base creates its own, so the creation fails.
        void AfterCreateDatabase() override {
            Execute("CREATE TABLE Schema (X)");
            TSamplesDatabase::AfterCreateDatabase();
        }
    } db;
    db.SetDatabaseName(FPath);
    // Creation throws, the connection is closed, and the failure is logged.
    EXPECT_THROW(db.OpenWithAutoCreate(), ESQLite3);
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(LogLines(), QStringList({"Initial schema creation failed and rolled back!"}));
    // QueryIntIn reads the file on a connection of its own, which shows the rolled-back tables
    // were never written.
    EXPECT_EQ(QueryIntIn(FPath, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Sample'")),
              0);
}

// Every damaged or foreign file ends the start-up sequence with an error and is not changed.
TEST_F(SchemaTest, FilesThatAreNoUsableLibraryStayUnchanged) {
    struct TCase {
        const char* Name;
        std::function<void(const QString&)> Make;
    };
    // Each case makes a file or folder at its path that is not a usable library.
    const TCase cases[] = {
        {"garbage", [](const QString& path) { WriteWholeFile(path, QByteArray(5000, '\x5A')); }},
        {"folder", [](const QString& path) { QDir().mkpath(path); }},
        {"truncated",
         [](const QString& path) {
             TSamplesDatabase db;
             db.SetDatabaseName(path);
             db.OpenWithAutoCreate();
             db.Execute("CREATE TABLE Filler (Data)");
             for (int i = 0; i < 50; ++i)
                 db.Execute("INSERT INTO Filler VALUES (randomblob(4000))");
             db.Close();
             QFile file(path);
             // Cutting the file in half leaves a file SQLite cannot read whole.
             file.resize(file.size() / 2);
         }},
        {"no Schema table",
         [](const QString& path) {
             TSqliteConnection db;
             db.SetDatabaseName(path);
             // A valid SQLite file with a table of its own and no Schema table.
             db.CreateDatabase();
             db.Execute("CREATE TABLE Other (ID INTEGER)");
         }},
    };
    for (const TCase& test : cases) {
        const QString path = FilePath(QLatin1String(test.Name) + QStringLiteral(".db3"));
        test.Make(path);
        // A folder has no bytes to compare, so a fixed marker stands for it before and after.
        const QByteArray before = QFileInfo(path).isDir() ? QByteArray("folder") : ReadWholeFile(path);
        TSamplesDatabase db;
        db.SetDatabaseName(path);
        try {
            // The steps run in start-up order. Each case must throw at one of them, or the file
            // was taken for a library.
            db.OpenWithAutoCreate();
            db.SetLockingMode(TLockingMode::lmExclusive);
            db.SchemaVersion();
            TSchemaUpdater().Execute(db);
            ADD_FAILURE() << test.Name << " was taken for a library";
        } catch (const ESQLite3& e) {
            SCOPED_TRACE(e.what());
        } catch (const EFOpenError& e) {
            SCOPED_TRACE(e.what());
        }
        db.Close();
        EXPECT_EQ(QFileInfo(path).isDir() ? QByteArray("folder") : ReadWholeFile(path), before) << test.Name;
        // No journal file is left next to the file.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal"))) << test.Name;
    }
}

TEST_F(SchemaTest, LockedOrNewerLibrariesAreNotChanged) {
    CreateVersion1();
    TSchemaUpdater().Execute(FDB);
    // Version 4 is above the updater's version 3.
    FDB.SetSchemaVersion(4);
    FDB.SetLockingMode(TLockingMode::lmExclusive);
    FDB.Execute("UPDATE Sample SET Rating = 1"); // a write takes the exclusive lock for good
    const QByteArray before = ReadWholeFile(FPath);

    TSamplesDatabase locked;
    locked.SetDatabaseName(FPath);
    try {
        // The first connection keeps the exclusive lock, so this open fails with SQLITE_BUSY, and
        // nothing is written.
        locked.OpenWithAutoCreate();
        FAIL();
    } catch (const ESQLite3& e) {
        EXPECT_EQ(e.ErrorCode(), SQLITE_BUSY);
    }
    FDB.Close();
    EXPECT_EQ(ReadWholeFile(FPath), before);

    // A later program's file: read, recognised as newer, not upgraded.
    locked.Open();
    EXPECT_EQ(locked.SchemaVersion(), 4);
    // The updater leaves a newer file alone, and the bytes match what was read before.
    TSchemaUpdater().Execute(locked);
    locked.Close();
    EXPECT_EQ(ReadWholeFile(FPath), before);
}

// Look-ups made once per sample go through an index, not through every row: the
// duplicates window and the properties read a sample's groups one sample at a
// time, and a scan looks for moved files by each new file's size and time (in a
// pack of fixed-length one-shots every file has the same size).
TEST_F(SchemaTest, PerSampleLookUpsSearchAnIndex) {
    FDB.OpenWithAutoCreate();
    TSchemaUpdater().Execute(FDB);
    ApplyLibraryFixUps(FDB);
    // Each query is paired with the index text its plan detail must contain.
    const struct {
        const char* Query;
        const char* Index;
    } lookUps[] = {
        {"SELECT SampleGroupID FROM SampleGroupSample WHERE SampleID = 1",
         "SampleGroupSampleSampleID (SampleID=?)"},
        {"SELECT ID FROM Sample WHERE FileSize = 1 AND ModifiedDateTime > 2 AND ModifiedDateTime < 3",
         "SampleFileSizeModified (FileSize=? AND ModifiedDateTime>? AND ModifiedDateTime<?)"},
    };
    for (const auto& lookUp : lookUps) {
        TLibraryStatement statement =
            FDB.PrepareEx(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(lookUp.Query));
        QString plan;
        while (statement.Step() == SQLITE_ROW)
            plan += statement.Column_Str16(3) + QLatin1Char('\n');
        // "SEARCH" means the index is used. A full scan of the table would read "SCAN".
        EXPECT_TRUE(plan.startsWith(QStringLiteral("SEARCH"))) << qPrintable(plan);
        EXPECT_TRUE(plan.contains(QString::fromLatin1(lookUp.Index))) << qPrintable(plan);
    }
}
