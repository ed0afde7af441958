// The path a new user takes: an empty library, the scan key, the offer to set
// the scan folders, one folder added, the scan with its summary, and the list.
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "core/AppSettings.h"
#include "maintenance/ui/OptionsForm.h"
#include "scan/ui/ScanSummaryForm.h"
#include "support/AudioFiles.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <sndfile.h>

namespace {

// Uses the browse fixture's empty library and settings as they are.
class FirstUseTest : public TBrowseTest {};

TEST_F(FirstUseTest, ScanKeyOnAnEmptyLibraryLeadsThroughTheFoldersToAListOfSamples) {
    // Two 16-bit PCM WAV files in one folder are what the scan is expected to find, giving the "2
    // new files found." summary.
    const QString samples = FDir.filePath(QStringLiteral("Samples/Kicks"));
    ASSERT_TRUE(QDir().mkpath(samples));
    for (const char* name : {"Kick 01.wav", "Kick 02.wav"})
        WriteSoundFile(samples + QLatin1Char('/') + QLatin1String(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                       {});
    TMainForm form(DM->BrowserContext());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.SampleList()->isHidden()); // the Library node shows its page until a scan

    // The message recorder answers yes to the offer to set folders. The file dialog recorder hands
    // the samples folder to the add-folder button.
    TMessageBoxRecorder boxes({true});
    TFileDialogRecorder picker({samples});
    int page = -1;
    // Once the options dialog opens modally from the first F9, this records the page it opened on,
    // adds the folder and confirms.
    WhenModal<TOptionsForm>([&](TOptionsForm* options) {
        page = options->pgcOptions->currentIndex();
        options->btnAddScanDirectory->click();
        options->btnOK->click();
    });
    // With no scan folders set, F9 asks first instead of scanning.
    QTest::keyClick(&form, Qt::Key_F9);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::YesNo);
    EXPECT_TRUE(
        boxes.Boxes()[0].Text.startsWith(QStringLiteral("You have not yet specified any directories")));
    EXPECT_EQ(page, int(TOptionsForm::pgFolders));
    ASSERT_EQ(DM->AppSettings->ScanDirectories().size(), 1);
    EXPECT_FALSE(DM->AppSettings->FirstScanCompleted()); // setting the folders scans nothing yet

    // Focus is given back to the main window so that the second F9 reaches it.
    form.activateWindow(); // the options dialog has just closed
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QString summary;
    // The second F9 scans the folder and shows the summary dialog, which is read and then
    // accepted.
    WhenModal<TScanSummaryForm>([&](TScanSummaryForm* dialog) {
        summary = dialog->lblScanSummary->text();
        dialog->accept();
    });
    QTest::keyClick(&form, Qt::Key_F9);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("2 new files found.")));
    EXPECT_EQ(form.FolderTree()->SelectedPlace(), Place("Library"));
    EXPECT_FALSE(form.SampleList()->isHidden());
    EXPECT_EQ(form.SampleList()->Count(), 2);
    // Selecting Library after the scan adds no step to the back history.
    EXPECT_TRUE(form.HistoryBack().isEmpty());
    // Completion of the first scan is written to the settings file on disk, not only held in
    // memory.
    EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(IniPath())).contains(QStringLiteral("FirstScanCompleted=1")));
}

TEST_F(FirstUseTest, DecliningTheOfferScansNothing) {
    TMainForm form(DM->BrowserContext());
    // The recorder answers no to the offer, so exactly one box is shown and the settings stay as
    // they were.
    TMessageBoxRecorder boxes({false});
    form.Action(QStringLiteral("actScan"))->trigger();
    EXPECT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(DM->AppSettings->ScanDirectories().isEmpty());
    EXPECT_FALSE(DM->AppSettings->FirstScanCompleted());
}

} // namespace
