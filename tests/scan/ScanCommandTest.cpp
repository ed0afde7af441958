#include "core/AppSettings.h"
#include "core/RegIniFile.h"
#include "db/SampleDB.h"
#include "db/SqliteQuery.h"
#include "support/AudioFiles.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

QString QueryText(TSamplesDatabase& db, const QString& sql) {
    TSqliteQuery query(&db);
    query.SetSelectSQL(sql);
    query.Open();
    return query.Eof() ? QString() : query.FieldByName(QStringLiteral("R")).AsString();
}

} // namespace

// Scans killed at moments spread over their run each leave a library that opens
// cleanly with every committed batch of 200 and nothing half-written; the lock
// file a killed scan leaves is taken over; the last scan completes the library.
TEST(ScanCommand, KilledScansLeaveCompleteBatches) {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Samples"));
    const QString first = dir.filePath(QStringLiteral("template.wav"));
    WriteSoundFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 441});
    constexpr int Files = 3000;
    for (int i = 0; i < Files; ++i) {
        if (i % 50 == 0)
            QDir().mkpath(root + QStringLiteral("/%1").arg(i / 50));
        QFile::copy(first, root + QStringLiteral("/%1/%2.wav").arg(i / 50).arg(i));
    }
    const QString library = dir.filePath(QStringLiteral("Crateon.db3"));
    int recorded = 0;
    // Milliseconds after the scan began writing; each scan goes on from the last.
    for (const int moment : {0, 7, 30, 90, 150}) {
        SCOPED_TRACE(moment);
        QProcess scan;
        scan.start(QStringLiteral(CRATEON_SCAN_PROGRAM), {QStringLiteral("--library"), library, root});
        ASSERT_TRUE(scan.waitForStarted());
        const QString log = library + QStringLiteral("-wal");
        for (int i = 0; i < 20000 && QFileInfo(log).size() == 0 && scan.state() == QProcess::Running; ++i)
            QTest::qWait(1);
        QTest::qWait(moment);
        SignalProcess(scan, SIGKILL);
        scan.waitForFinished();

        TSamplesDatabase db;
        db.SetDatabaseName(library);
        db.Open();
        EXPECT_EQ(QueryText(db, QStringLiteral("SELECT integrity_check AS R FROM pragma_integrity_check")),
                  QStringLiteral("ok"));
        const int count = db.Samples().Count();
        EXPECT_TRUE(count % 200 == 0 || count == Files) << count;
        EXPECT_GE(count, recorded) << "a committed batch was lost";
        recorded = count;
        // The library keeps its write-ahead log; the last complete commits are in it.
        EXPECT_EQ(QueryText(db, QStringLiteral("SELECT journal_mode AS R FROM pragma_journal_mode")),
                  QStringLiteral("wal"));
        db.Close();
    }

    QProcess again;
    again.start(QStringLiteral(CRATEON_SCAN_PROGRAM), {QStringLiteral("--library"), library, root});
    ASSERT_TRUE(again.waitForFinished(120000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_TRUE(again.readAllStandardOutput().contains("new " + QByteArray::number(Files - recorded)));
}

// Two programs started on one library at the same moment: one writes it, the
// other says which process holds it (or, having started after the first ended,
// finds nothing left to do). Never two writers: no sample is recorded twice.
TEST(ScanCommand, TwoScansStartedTogetherNeverBothWrite) {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Samples"));
    QDir().mkpath(root);
    for (int i = 0; i < 40; ++i)
        WriteSoundFile(root + QStringLiteral("/%1.wav").arg(i), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                       {44100, 1, 10});
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString library = dir.filePath(QStringLiteral("Crateon%1.db3").arg(attempt));
        QProcess scans[2];
        for (QProcess& scan : scans)
            scan.start(QStringLiteral(CRATEON_SCAN_PROGRAM), {QStringLiteral("--library"), library, root});
        int writers = 0;
        for (QProcess& scan : scans) {
            ASSERT_TRUE(scan.waitForFinished(60000));
            const QByteArray error = scan.readAllStandardError();
            if (scan.exitCode() == 0)
                ++writers;
            else
                EXPECT_TRUE(error.contains("in use by")) << error.toStdString();
        }
        EXPECT_GE(writers, 1);
        TSamplesDatabase db;
        db.SetDatabaseName(library);
        db.Open();
        EXPECT_EQ(db.Samples().Count(), 40);
        EXPECT_EQ(QueryText(db, QStringLiteral("SELECT COUNT(DISTINCT Name) AS R FROM Sample")),
                  QStringLiteral("40"));
    }
}

// Folders given relative to where the command runs are recorded where they are.
TEST(ScanCommand, RelativeFoldersAreRecordedAsAbsolutePaths) {
    QTemporaryDir dir;
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    QDir().mkpath(base + QStringLiteral("/Samples/Drums"));
    WriteSoundFile(base + QStringLiteral("/Samples/Drums/kick.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    QProcess scan;
    scan.setWorkingDirectory(base);
    scan.start(
        QStringLiteral(CRATEON_SCAN_PROGRAM),
        {QStringLiteral("--library"), QStringLiteral("Crateon.db3"), QStringLiteral("./Samples/../Samples")});
    ASSERT_TRUE(scan.waitForFinished(60000));
    ASSERT_EQ(scan.exitCode(), 0) << scan.readAllStandardError().toStdString();

    TSamplesDatabase db;
    db.SetDatabaseName(base + QStringLiteral("/Crateon.db3"));
    db.Open();
    EXPECT_EQ(QueryText(db, QStringLiteral("SELECT group_concat(Name, '|') AS R FROM Path")),
              base + QStringLiteral("/Samples/Drums/"));
    db.Close();
}

// After a command-line scan of the program's own library, the window shows the
// samples at the next start instead of the page before a first scan, and the
// scanned folder is a scan folder (once, however often it is scanned), so the
// purge does not take its samples for ones outside the library; a library
// elsewhere gets no settings file.
TEST(ScanCommand, AScanOfTheProgramsLibraryMarksTheFirstScanDoneAndRecordsItsFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Samples")));
    WriteSoundFile(dir.filePath(QStringLiteral("Samples/kick.wav")), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    for (const char* name : {"Crateon.db3", "Other.db3", "Crateon.db3"}) {
        QProcess scan;
        scan.start(QStringLiteral(CRATEON_SCAN_PROGRAM),
                   {QStringLiteral("--library"), dir.filePath(QLatin1String(name)),
                    dir.filePath(QStringLiteral("Samples"))});
        ASSERT_TRUE(scan.waitForFinished(60000));
        ASSERT_EQ(scan.exitCode(), 0) << scan.readAllStandardError().toStdString();
    }
    TRegIniFile store(dir.filePath(QStringLiteral("Crateon.ini")));
    TAppSettings settings;
    settings.SetRegIniFile(&store);
    settings.Load();
    EXPECT_TRUE(settings.FirstScanCompleted());
    EXPECT_EQ(settings.ScanDirectories(), QStringList{dir.filePath(QStringLiteral("Samples/"))});
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.ini")}),
              QStringList{QStringLiteral("Crateon.ini")});
}
