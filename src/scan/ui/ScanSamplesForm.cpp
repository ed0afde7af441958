#include "scan/ui/ScanSamplesForm.h"

#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"
#include "db/SampleDB.h"
#include "rex/Rex.h"
#include "scan/SampleScanner.h"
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

constexpr int PumpIntervalMs = 15; // often enough for painting and the Stop button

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

    auto* layout = new QGridLayout(this);
    layout->addWidget(imgIcon, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(lblStatus, 0, 1);
    layout->addWidget(lblDirectory, 1, 1);
    layout->addWidget(ProgressBar, 2, 1);
    layout->addWidget(lblNumNewFiles, 3, 1);
    layout->addWidget(btnCancel, 4, 1, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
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
    FCancel = true;
    if (FScanner)
        FScanner->Stop();
    btnCancel->setText(QStringLiteral("Stopping..."));
    btnCancel->setEnabled(false);
    if (!FRunning)
        done(QDialog::Rejected);
}

void TScanSamplesForm::tmrStartScanTimer() {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    FRunning = true;
    // A failure (a full disk, a damaged library) ends the scan with a word to the
    // user; nothing escapes the timer's signal. What was recorded stays recorded.
    try {
        RunScan();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        Log.SendError(QStringLiteral("The scan stopped: ") + reason);
        ShowErrorFmt(
            QStringLiteral("The scan stopped because of a problem:\r\n\r\n%s\r\n\r\nWhat was recorded "
                           "before it stays in the library, and the next scan finds the rest."),
            {reason});
    }
    FRunning = false;
    done(FCancel ? QDialog::Rejected : QDialog::Accepted);
}

bool TScanSamplesForm::CheckDirectoriesExist(const QStringList& directories) {
    const QStringList missing = MissingDirectories(directories);
    for (const QString& directory : missing)
        ShowError(MissingScanDirectoryText(directory));
    return missing.isEmpty();
}

void TScanSamplesForm::RunScan() {
    const QStringList directories = GetDirectoriesToScan(FResources.ScanDirectories, FForceScanFromDirectory);
    if (!CheckDirectoriesExist(directories))
        return;
    TScanErrorLog errorLog(FErrorLogFileName);
    TSamplePropertiesReader reader(FResources.Audio);
    TSampleScanner scanner(FResources.DB, reader, errorLog);
    scanner.OnBeginDirectory = [this](const QString& directory) { ShowDirectory(directory); };
    scanner.OnPump = [this] { PumpMessages(); };
    scanner.StorageHooks = StorageHooks;
    scanner.OnCountsChanged = [this] { FCountsChanged = true; };
    FScanner = &scanner;
    lblStatus->setText(QStringLiteral("Scanning for new files..."));
    FSincePump.start();
    try {
        scanner.Scan(directories);
    } catch (...) {
        UpdateCountLabel();
        FScanner = nullptr;
        throw;
    }
    UpdateCountLabel();
    FScanner = nullptr;
    if (!FCancel) {
        lblDirectory->clear();
        lblStatus->setText(QStringLiteral("Complete"));
    }
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(1);
    TScanSummaryForm::Execute(scanner.NumNewSamples(), scanner.NumUpdatedSamples(), FErrorLogFileName, this);
}

void TScanSamplesForm::ShowDirectory(const QString& directory) {
    const QString shown =
        directory.endsWith(QLatin1Char('/')) && directory.size() > 1 ? directory.chopped(1) : directory;
    lblDirectory->setText(
        lblDirectory->fontMetrics().elidedText(shown, Qt::ElideMiddle, lblDirectory->width()));
    PumpMessages();
}

void TScanSamplesForm::UpdateCountLabel() {
    if (!FScanner || !std::exchange(FCountsChanged, false))
        return;
    const QString added = CountSentence(FScanner->NumNewSamples(), "%.0n new %s found.");
    const QString updated = CountSentence(FScanner->NumUpdatedSamples(), "%.0n updated %s found.");
    lblNumNewFiles->setText((added + QLatin1Char(' ') + updated).trimmed());
}

// Keeps the window painted and the Stop button working without paying for a
// full event round on every one of thousands of files. The counts go into their
// label only here, where they can be painted: set for every file, the label
// took a sixth of the time of a first scan.
void TScanSamplesForm::PumpMessages() {
    if (FSincePump.isValid() && FSincePump.elapsed() < PumpIntervalMs)
        return;
    FSincePump.restart();
    UpdateCountLabel();
    QCoreApplication::processEvents();
}
