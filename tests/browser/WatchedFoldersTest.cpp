// The main window while files are saved into and deleted from a scan folder:
// the list follows without a scan, keeping the user's selection and focus.
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "core/AppSettings.h"
#include "support/AudioFiles.h"

#include <QDir>
#include <QTest>
#include <sndfile.h>

namespace {

using namespace std::chrono_literals;

class WatchedFoldersTest : public TBrowseTest {
protected:
    void SetUp() override {
        TBrowseTest::SetUp();
        FFolder = FDir.filePath(QStringLiteral("Samples")) + QLatin1Char('/');
        QDir().mkpath(FFolder);
        TTestSample kick;
        kick.Name = QStringLiteral("Kick");
        AddSample(kick);
        DM->AppSettings->SetFirstScanCompleted(true);
        DM->AppSettings->ScanDirectories() = {FFolder};
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
        FForm->StartWatchingFolders();
        ASSERT_TRUE(FForm->FolderWatchReady(10s));
    }
    void TearDown() override {
        FForm.reset();
        TBrowseTest::TearDown();
    }
    int Rows() const { return FForm->SampleList()->List()->model()->rowCount(); }
    QString Focused() const {
        return FForm->SampleList()->List()->currentIndex().siblingAtColumn(scName).data().toString();
    }

    QString FFolder;
    std::unique_ptr<TMainForm> FForm;
};

} // namespace

TEST_F(WatchedFoldersTest, SavedAndDeletedFilesFollowInTheListKeepingTheSelection) {
    QTreeView* list = FForm->SampleList()->List();
    list->setCurrentIndex(list->model()->index(0, scName));
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    for (const char* name : {"Clap.wav", "Snare.wav", "Tom.wav"})
        WriteSoundFile(FFolder + QLatin1String(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 1, 441});
    QTRY_COMPARE_WITH_TIMEOUT(Rows(), 4, 2000);
    EXPECT_EQ(Focused(), QStringLiteral("Kick"));
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);

    QFile::remove(FFolder + QStringLiteral("Snare.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(), 3, 2000);
    EXPECT_EQ(Focused(), QStringLiteral("Kick"));
}

TEST_F(WatchedFoldersTest, TheOptionTurnsTheWatchOff) {
    DM->AppSettings->SetWatchScanFolders(false);
    FForm->StartWatchingFolders();
    EXPECT_FALSE(FForm->FolderWatchReady(0ms));
}

namespace {

// Counts the timer events the whole program delivers while it lives.
class TTimerEventCount : public QObject {
public:
    TTimerEventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TTimerEventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count() const { return FCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            ++FCount;
        return QObject::eventFilter(watched, event);
    }

private:
    int FCount = 0;
};

} // namespace

// A window with nothing changing does no periodic work: not a timer runs while
// it waits, with a sample focused in the preview and the folder watch on.
TEST_F(WatchedFoldersTest, AnIdleWindowRunsNoTimers) {
    FForm->show();
    QTreeView* list = FForm->SampleList()->List();
    list->setCurrentIndex(list->model()->index(0, scName));
    QTest::qWait(600); // what showing and focusing began has settled
    const TTimerEventCount timers;
    QTest::qWait(1500);
    EXPECT_EQ(timers.Count(), 0);
}
