#include "scan/ui/ScanSamplesForm.h"

#include "StorageGate.h"
#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/ChLog.h"
#include "core/DetachedWork.h"
#include "db/SampleDB.h"
#include "rex/Rex.h"
#include "scan/ui/ScanSummaryForm.h"
#include "support/AudioFiles.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestPaths.h"

#include "support/ScratchDrive.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// A running program's data module in a temporary home, with a folder of samples.
struct ScanWindowFixture : ::testing::Test {
    QTemporaryDir home;
    TScopedEnv dataHome{"XDG_DATA_HOME", home.path()};
    QString previousLog = Log.FileName();
    QString samples = home.filePath(QStringLiteral("Samples"));
    std::unique_ptr<TDM> dm;
    QStringList summaries; // the counts sentence of each summary shown
    QString statusAtSummary;
    QString countsAtSummary; // the window's own counts behind the summary
    QTimer watcher;

    void SetUp() override {
        StartupFailed = false;
        dm = std::make_unique<TDM>();
        ASSERT_FALSE(StartupFailed);
        QDir().mkpath(samples);
        DM->AppSettings->ScanDirectories() = {samples};
        // Reads and closes every summary the scan shows.
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            auto* summary = qobject_cast<TScanSummaryForm*>(QApplication::activeModalWidget());
            if (!summary)
                return;
            summaries.append(summary->lblScanSummary->text());
            if (auto* scanning = qobject_cast<TScanSamplesForm*>(summary->parentWidget())) {
                statusAtSummary = scanning->lblStatus->text();
                countsAtSummary = scanning->lblNumNewFiles->text();
            }
            summary->accept();
        });
        watcher.start(5);
    }
    void TearDown() override {
        dm.reset();
        Log.SetFileName(previousLog);
    }
    TScanResources Resources() const {
        return {*DM->DB, *DM->Audio, *DM->Rex, DM->AppSettings->ScanDirectories(), DM->DataPath};
    }
    void AddFiles(int count) {
        const QString first = samples + QStringLiteral("/0/s0.wav");
        QDir().mkpath(samples + QStringLiteral("/0"));
        WriteSoundFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 1, 100});
        for (int i = 1; i < count; ++i) {
            if (i % 20 == 0)
                QDir().mkpath(samples + QStringLiteral("/%1").arg(i / 20));
            QFile::copy(first, samples + QStringLiteral("/%1/s%2.wav").arg(i / 20).arg(i));
        }
    }
};

} // namespace

TEST_F(ScanWindowFixture, AScanRunsToTheSummaryAndReturnsTrue) {
    AddFiles(3);
    EXPECT_TRUE(TScanSamplesForm::Execute(Resources()));
    EXPECT_EQ(summaries, QStringList({QStringLiteral("3 new files found. No updated files found. ")}));
    EXPECT_EQ(countsAtSummary, QStringLiteral("3 new files found."));
    EXPECT_EQ(statusAtSummary, QStringLiteral("Complete"));
    EXPECT_EQ(DM->DB->Samples().Count(), 3);
    EXPECT_TRUE(TScanSamplesForm::Execute(Resources()));
    EXPECT_EQ(summaries.last(), QStringLiteral("No new files found. No updated files found. "));
}

TEST_F(ScanWindowFixture, AMissingDirectoryIsReportedAndNothingScanned) {
    AddFiles(1);
    const QString missing = home.filePath(QStringLiteral("Offline drive"));
    DM->AppSettings->ScanDirectories().append(missing);
    TMessageBoxRecorder boxes;
    EXPECT_TRUE(TScanSamplesForm::Execute(Resources()));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(
        boxes.Boxes()[0].Text.contains(QStringLiteral("(") + missing + QStringLiteral(") does not exist")));
    EXPECT_TRUE(summaries.isEmpty());
    EXPECT_EQ(DM->DB->Samples().Count(), 0);
}

// A scan folder on a drive the library knows, unplugged: the other folders are
// scanned all the same, and the drive's samples stay as they were.
TEST_F(ScanWindowFixture, AFolderOnADriveNotConnectedIsLeftOutOfTheScan) {
    TScratchDrive drive(home.filePath(QStringLiteral("store")), home.filePath(QStringLiteral("usb")));
    if (!drive.Usable())
        GTEST_SKIP() << drive.Why().toStdString();
    ASSERT_TRUE(drive.Connect());
    const QString onDrive = drive.MountPoint() + QStringLiteral("Loops");
    QDir().mkpath(onDrive);
    WriteSoundFile(onDrive + QStringLiteral("/loop.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 1, 100});
    DM->AppSettings->ScanDirectories().append(onDrive);
    EXPECT_TRUE(TScanSamplesForm::Execute(Resources()));
    ASSERT_EQ(DM->DB->Samples().Count(), 1);

    ASSERT_TRUE(drive.Disconnect());
    AddFiles(2);
    TMessageBoxRecorder boxes;
    EXPECT_TRUE(TScanSamplesForm::Execute(Resources()));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    EXPECT_EQ(DM->DB->Samples().Count(), 3);
}

// A library that refuses the writes (as a full disk does) ends the scan with a
// box; nothing reaches the crash reporter and the window closes.
TEST_F(ScanWindowFixture, AFailingLibraryEndsTheScanWithABoxNotACrash) {
    AddFiles(3);
    // In the library itself, so that the scan's own connection meets it too.
    DM->DB->Execute("CREATE TRIGGER Refuse BEFORE INSERT ON Sample BEGIN SELECT RAISE(ABORT, "
                    "'database or disk is full'); END");
    TMessageBoxRecorder boxes;
    bool finished = false;
    EXPECT_NO_THROW(finished = TScanSamplesForm::Execute(Resources()));
    EXPECT_TRUE(finished);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[0].Text.contains(QStringLiteral("database or disk is full")));
    EXPECT_EQ(DM->DB->TransactionCount(), 0);
}

TEST_F(ScanWindowFixture, StopEndsTheScanKeepsItsWorkAndReturnsFalse) {
    // Long enough a scan that Stop, pressed once the walk has begun, lands in its middle.
    constexpr int Files = 3000;
    AddFiles(Files);
    TScanSamplesForm form(Resources(), {});
    // Stop is pressed at the first chance once the walk has begun.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &form, [&] {
        if (form.lblStatus->text() == QStringLiteral("Scanning for new files...") &&
            form.btnCancel->isEnabled())
            form.btnCancel->click();
    });
    stopper.start(1);
    form.exec();
    EXPECT_TRUE(form.Cancelled());
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Stopping..."));
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_NE(statusAtSummary, QStringLiteral("Complete"));
    const int recorded = DM->DB->Samples().Count();
    EXPECT_LT(recorded, Files);
    EXPECT_TRUE(summaries[0].startsWith(recorded ? QString::number(recorded) : QStringLiteral("No")));
}

// Minimising and restoring the window shows it again; the scan must not start a
// second time inside the running one.
TEST_F(ScanWindowFixture, ShowingTheWindowAgainDuringTheScanStartsNoSecondScan) {
    constexpr int Files = 3000; // long enough to be shown again in the middle
    AddFiles(Files);
    TScanSamplesForm form(Resources(), {});
    int reshown = 0;
    QTimer reshower;
    QObject::connect(&reshower, &QTimer::timeout, &form, [&] {
        if (reshown < 3 && form.lblStatus->text() == QStringLiteral("Scanning for new files...")) {
            form.showMinimized();
            form.showNormal();
            ++reshown;
        }
    });
    reshower.start(1);
    form.exec();
    EXPECT_GT(reshown, 0);
    EXPECT_FALSE(form.Cancelled());
    EXPECT_EQ(summaries.size(), 1);
    EXPECT_EQ(DM->DB->Samples().Count(), Files);
}

// Storage that never answers holds up neither Stop nor Escape: the window stays
// served, and the scan ends without waiting for the disk.
TEST_F(ScanWindowFixture, StopAndEscapeWorkWhileTheStorageHangs) {
    AddFiles(3);
    struct TCase {
        const char* Name;
        bool Listing; // otherwise a file's read hangs
        bool Escape;  // otherwise the Stop button
    };
    const TCase cases[] = {{"Escape while a folder listing hangs", true, true},
                           {"Stop while a file's read hangs", false, false}};
    for (const TCase& hang : cases) {
        SCOPED_TRACE(hang.Name);
        const auto gate = std::make_shared<TStorageGate>();
        {
            TScanSamplesForm form(Resources(), {});
            const auto hook = [gate](const QString&) { gate->HoldUntilReleased(); };
            if (hang.Listing)
                form.StorageHooks.BeforeListing = hook;
            else
                form.StorageHooks.BeforeReading = hook;
            QTimer presser;
            QObject::connect(&presser, &QTimer::timeout, &form, [&] {
                if (gate->Entered() == 0 || !form.btnCancel->isEnabled())
                    return;
                if (hang.Escape)
                    QTest::keyClick(&form, Qt::Key_Escape);
                else
                    form.btnCancel->click();
            });
            presser.start(1);
            form.exec();
            EXPECT_TRUE(form.Cancelled());
            EXPECT_EQ(gate->Returned(), 0) << "the window waited for the storage";
            EXPECT_FALSE(gate->TimedOut());
        }
        gate->Release();
        TStorageGate::WaitUntilOnlyTheTestHoldsIt(gate);
    }
    EXPECT_EQ(summaries.size(), 2);
    EXPECT_EQ(DM->DB->Samples().Count(), 0);
}

// A library on storage that stops answering a write: the window stays served,
// Stop is taken, and after a moment the window offers to leave the scan to end
// on its own. What was committed before is readable meanwhile; once the storage
// answers, the scan ends, and everything it committed is there.
TEST_F(ScanWindowFixture, AHungLibraryWriteNeverHoldsUpTheWindow) {
    AddFiles(450);
    const auto gate = std::make_shared<TStorageGate>();
    auto commits = std::make_shared<std::atomic<int>>(0);
    {
        TScanSamplesForm form(Resources(), {});
        form.StorageHooks.BeforeCommitting = [gate, commits] {
            if (++*commits == 2)
                gate->HoldUntilReleased();
        };
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, &form, [&] {
            if (gate->Entered() > 0 && form.btnCancel->isEnabled())
                form.btnCancel->click(); // Stop, and later Close
        });
        presser.start(1);
        form.exec();
        EXPECT_TRUE(form.Cancelled());
        EXPECT_EQ(gate->Returned(), 0) << "the window waited for the storage";
        EXPECT_EQ(DM->DB->Samples().Count(), 200);
    }
    EXPECT_GT(TDetachedWork::Running(), 0);
    gate->Release();
    ASSERT_TRUE(TDetachedWork::WaitAll(std::chrono::seconds(20)));
    EXPECT_FALSE(gate->TimedOut());
    EXPECT_EQ(DM->DB->Samples().Count() % 200, 0);
    EXPECT_GE(DM->DB->Samples().Count(), 400);
    EXPECT_EQ(DM->DB->PragmaValue(QStringLiteral("integrity_check")), QStringLiteral("ok"));
    EXPECT_TRUE(summaries.isEmpty());
}
