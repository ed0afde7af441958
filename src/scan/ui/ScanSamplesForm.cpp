/*
 * A modal dialog that runs one library scan on a TBackgroundScan and shows its progress. Showing
 * the window starts a short single-shot timer, whose handler works out the directories and starts
 * the scan. A 15 ms poll timer then reads progress, passes committed sample IDs to the window's
 * database connection and ends the dialog once the scan finishes. Stop asks the scan to end; if it
 * has not finished after StopPatienceMs, the button turns into Close, so the window can go while
 * the scan ends by itself. The result is Rejected once Stop was pressed, Accepted otherwise.
 */
#include "scan/ui/ScanSamplesForm.h"

#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"
#include "core/MountTable.h"
#include "db/FileSystemTable.h"
#include "db/SampleDB.h"
#include "rex/Rex.h"
#include "scan/BackgroundScan.h"
#include "scan/ScanDirectories.h"
#include "scan/ScanErrorLog.h"
#include "scan/ui/ScanSummaryForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace {

constexpr int PollIntervalMs = 15;
// How long a stopped scan may take to end before the window offers to leave it
// to end on its own (its storage has stopped answering).
constexpr int StopPatienceMs = 1000;

// The count goes in as a double for the "%.0n" format. A count of 0 gives an empty string, which
// ShowProgress trims away.
QString CountSentence(int count, const char* format) {
    return count > 0 ? FormatText(QString::fromLatin1(format),
                                  {double(count), PluralText(count, QStringLiteral("file"))})
                     : QString();
}

} // namespace

bool TScanSamplesForm::Execute(const TScanResources& resources, const QString& forceScanFromDirectory,
                               QWidget* parent) {
    TScanSamplesForm form(resources, forceScanFromDirectory, parent);
    form.exec();
    return !form.Cancelled();
}

TScanSamplesForm::TScanSamplesForm(const TScanResources& resources, const QString& forceScanFromDirectory,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FResources(resources),
      FForceScanFromDirectory(forceScanFromDirectory),
      FErrorLogFileName(resources.DataPath + QStringLiteral("/SampleScanError.log")) {
    setObjectName(QStringLiteral("ScanSamplesForm"));
    setWindowTitle(QStringLiteral("Scanning..."));
    imgIcon = new QLabel(this);
    imgIcon->setPixmap(QIcon(QStringLiteral(":/images/crateon.svg")).pixmap(48, 48));
    lblStatus = new QLabel(QStringLiteral("Initialising..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);
    lblDirectory = new QLabel(this);
    lblDirectory->setObjectName(QStringLiteral("lblDirectory"));
    lblDirectory->setFixedWidth(420);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 0); // a moving marquee while walking
    ProgressBar->setTextVisible(false);
    lblNumNewFiles = new QLabel(this);
    lblNumNewFiles->setObjectName(QStringLiteral("lblNumNewFiles"));
    btnCancel = new QPushButton(QStringLiteral("Stop"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &TScanSamplesForm::btnCancelClick);
    tmrStartScan = new QTimer(this);
    tmrStartScan->setInterval(10);
    tmrStartScan->setSingleShot(true);
    connect(tmrStartScan, &QTimer::timeout, this, &TScanSamplesForm::tmrStartScanTimer);
    FPollTimer = new QTimer(this);
    FPollTimer->setInterval(PollIntervalMs);
    connect(FPollTimer, &QTimer::timeout, this, &TScanSamplesForm::Poll);

    auto* layout = new QGridLayout(this);
    layout->addWidget(imgIcon, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(lblStatus, 0, 1);
    layout->addWidget(lblDirectory, 1, 1);
    layout->addWidget(ProgressBar, 2, 1);
    layout->addWidget(lblNumNewFiles, 3, 1);
    layout->addWidget(btnCancel, 4, 1, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The previous scan's log is deleted before this scan runs, so the summary reads only this
    // scan's problems. An EInOutError from Reset leaves the constructor.
    TScanErrorLog(FErrorLogFileName).Reset();
}

TScanSamplesForm::~TScanSamplesForm() = default;

void TScanSamplesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is shown again after it was minimised: the scan starts once only.
    if (!std::exchange(FStartRequested, true))
        tmrStartScan->start();
}

// Escape presses Stop; the window never closes in the middle of a scan.
void TScanSamplesForm::reject() {
    btnCancelClick();
}

void TScanSamplesForm::btnCancelClick() {
    if (FLeaveOffered) { // the scan ends on its own; the window need not wait
        done(QDialog::Rejected);
        return;
    }
    FCancel = true;
    btnCancel->setText(QStringLiteral("Stopping..."));
    btnCancel->setEnabled(false);
    // Stop pressed before the scan started: nothing needs stopping, so the window closes at once.
    if (!FScan) {
        done(QDialog::Rejected);
        return;
    }
    // Stop does not wait for the scan. The poll timer sees it finish, and FSinceStop times the
    // wait for OfferToLeaveWaiting.
    FScan->Stop();
    FSinceStop.start();
}

void TScanSamplesForm::tmrStartScanTimer() {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (!StartScan())
        done(FCancel ? QDialog::Rejected : QDialog::Accepted);
}

bool TScanSamplesForm::CheckDirectoriesExist(const QStringList& directories) {
    const QStringList missing = MissingDirectories(directories);
    for (const QString& directory : missing)
        ShowError(MissingScanDirectoryText(directory));
    return missing.isEmpty();
}

bool TScanSamplesForm::StartScan() {
    // The list is first narrowed to the force folder, then stripped of offline directories. Which
    // drives are offline comes from the library's file-system table checked against the current
    // mounts.
    const QStringList directories =
        WithoutOfflineDirectories(GetDirectoriesToScan(FResources.ScanDirectories, FForceScanFromDirectory),
                                  TFileSystemTable(FResources.DB).Unmounted(CurrentMounts()));
    // FCancel is checked again because Stop may have been pressed before the start timer fired.
    if (FCancel || !CheckDirectoriesExist(directories))
        return false;
    FScan = std::make_unique<TBackgroundScan>(
        TBackgroundScan::TSetup{FResources.DB.DatabaseName(), directories, FErrorLogFileName,
                                TSamplePropertiesReader(FResources.Audio), StorageHooks});
    lblStatus->setText(QStringLiteral("Scanning for new files..."));
    FPollTimer->start();
    return true;
}

void TScanSamplesForm::Poll() {
    const TScanProgress progress = FScan->Progress();
    // Committed IDs are passed on at every poll, including the one that sees Finished, before
    // Finish releases FScan.
    PassOnCommittedSamples();
    ShowProgress(progress);
    if (progress.Finished)
        Finish(progress);
    else if (FSinceStop.isValid() && FSinceStop.elapsed() > StopPatienceMs && !FLeaveOffered)
        OfferToLeaveWaiting();
}

// The window's connection follows what the scan committed: the list's keys
// and cached records of those samples are read again.
void TScanSamplesForm::PassOnCommittedSamples() {
    const std::vector<qint64> committed = FScan->TakeCommittedSampleIDs();
    if (!committed.empty())
        FResources.DB.NoteWrittenElsewhere(committed);
}

void TScanSamplesForm::ShowProgress(const TScanProgress& progress) {
    // Once the scan finished, the directory label is left alone.
    if (!progress.Directory.isEmpty() && !progress.Finished)
        ShowDirectory(progress.Directory);
    const QString added = CountSentence(progress.NewSamples, "%.0n new %s found.");
    const QString updated = CountSentence(progress.UpdatedSamples, "%.0n updated %s found.");
    // The two sentences are joined with a space and trimmed, so an empty one leaves no stray space
    // and both empty clear the label.
    lblNumNewFiles->setText((added + QLatin1Char(' ') + updated).trimmed());
}

void TScanSamplesForm::ShowDirectory(const QString& directory) {
    // The trailing slash is dropped except for the root "/". The path is then elided in the middle
    // to the label's fixed width.
    const QString shown =
        directory.endsWith(QLatin1Char('/')) && directory.size() > 1 ? directory.chopped(1) : directory;
    lblDirectory->setText(
        lblDirectory->fontMetrics().elidedText(shown, Qt::ElideMiddle, lblDirectory->width()));
}

// A failure (a full disk, a damaged library) ends the scan with a word to the
// user. What was recorded stays recorded.
void TScanSamplesForm::Finish(const TScanProgress& progress) {
    FPollTimer->stop();
    // On a failure the summary window is not shown.
    if (!progress.Failure.isEmpty()) {
        Log.SendError(QStringLiteral("The scan stopped: ") + progress.Failure);
        ShowErrorFmt(
            QStringLiteral("The scan stopped because of a problem:\r\n\r\n%s\r\n\r\nWhat was recorded "
                           "before it stays in the library, and the next scan finds the rest."),
            {progress.Failure});
    } else {
        // After Stop, the status and directory lines stay as they were, but the summary is still
        // shown.
        if (!FCancel) {
            lblDirectory->clear();
            lblStatus->setText(QStringLiteral("Complete"));
        }
        // Range 0 to 1 at value 1 ends the marquee and shows a full bar.
        ProgressBar->setRange(0, 1);
        ProgressBar->setValue(1);
        TScanSummaryForm::Execute(progress.NewSamples, progress.UpdatedSamples, FErrorLogFileName, this);
    }
    // The background scan object is released before the dialog ends.
    FScan.reset();
    done(FCancel ? QDialog::Rejected : QDialog::Accepted);
}

// The scan is held up by storage that does not answer: the user may leave it
// to end on its own (it owns everything it uses) rather than wait.
void TScanSamplesForm::OfferToLeaveWaiting() {
    // With FLeaveOffered set, the next press of the button or Escape closes the dialog without
    // stopping again. The poll timer keeps running, so a scan that finishes while the window is
    // open still reaches Finish.
    FLeaveOffered = true;
    lblStatus->setText(QStringLiteral("Waiting for the storage to answer..."));
    lblDirectory->setText(QStringLiteral("The scan ends on its own once it does."));
    btnCancel->setText(QStringLiteral("Close"));
    btnCancel->setEnabled(true);
}
