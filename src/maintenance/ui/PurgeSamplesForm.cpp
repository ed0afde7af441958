/*
 * A wizard dialog that finds samples in the database whose files are gone from the scan folders
 * and removes them from the library. Its pages sit in a stacked widget: welcome, results, complete
 * and nothing to do. Next on the welcome page checks the scan folders and starts a search that a
 * zero-interval timer drives in slices of about 20 ms, updating the progress bar after each slice.
 * When the search ends, the user settles any doubts, the model is filled and the results or
 * nothing-to-do page is shown. Next on the results page asks for confirmation, asks separately
 * about annotated samples, then purges and shows the complete page; Cancel stops a running search.
 */
#include "maintenance/ui/PurgeSamplesForm.h"

#include "core/AppSettings.h"
#include "core/CRUtils.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "core/MountTable.h"
#include "db/AnnotatedSamples.h"
#include "db/FileSystemTable.h"
#include "db/SampleDB.h"
#include "maintenance/ObsoleteSampleSearch.h"
#include "maintenance/PurgeDoubts.h"
#include "maintenance/PurgeReport.h"
#include "maintenance/SamplePurge.h"
#include "maintenance/ScanFolderChecks.h"
#include "maintenance/ui/LibraryChangeFailure.h"
#include "maintenance/ui/ObsoleteSampleModel.h"
#include "maintenance/ui/PurgeTexts.h"
#include "widgets/HelpFile.h"
#include "widgets/WaitCursor.h"

#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each slice of the search gives the window back within this time.
constexpr std::chrono::milliseconds SearchSliceTime(20);

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Every "%AppTitle%" in the text becomes the application's display name; text without the
// placeholder comes back unchanged.
QString WithAppTitle(const QString& text) {
    QString result = text;
    return result.replace(QStringLiteral("%AppTitle%"), QGuiApplication::applicationDisplayName());
}

} // namespace

// True only when the dialog closes through Finish, which is shown only on the complete and
// nothing-to-do pages, so it can be true even when nothing was removed; Cancel and closing the
// window give false.
bool TPurgeSamplesForm::Execute(TSamplesDatabase& db, const QStringList& scanDirectories, QWidget* parent) {
    TPurgeSamplesForm form(db, scanDirectories, parent);
    return form.exec() == QDialog::Accepted;
}

TPurgeSamplesForm::TPurgeSamplesForm(TSamplesDatabase& db, QStringList scanDirectories, QWidget* parent)
    : QDialog(parent), FDB(db), FScanDirectories(std::move(scanDirectories)),
      FModel(new TObsoleteSampleModel(this)), FSearchTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("PurgeSamplesForm"));
    setWindowTitle(QStringLiteral("Purge Obsolete Samples"));
    THelpFile::SetHelpKeyword(this, QStringLiteral("PurgeObsoleteSamples"));
    // Each timeout runs one search slice; the timer only runs between StartSearch and EndSearch or
    // reject.
    connect(FSearchTimer, &QTimer::timeout, this, &TPurgeSamplesForm::SearchSlice);

    pgcWizard = new QStackedWidget(this);
    pgcWizard->setObjectName(QStringLiteral("pgcWizard"));
    CreateWelcomePage();
    CreateResultsPage();
    tsComplete = CreateEndPage(PurgeCompleteHeading, PurgeCompleteText);
    tsComplete->setObjectName(QStringLiteral("tsComplete"));
    lblPurgeSummary = WrappedLabel(QString(), tsComplete);
    lblPurgeSummary->setObjectName(QStringLiteral("lblPurgeSummary"));
    lblPurgeSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // CreateEndPage puts the heading at index 0 and the fixed text at 1, so the summary lands
    // between them; the cast relies on that page layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(tsComplete->layout())->insertWidget(1, lblPurgeSummary);
    tsNothingToDo = CreateEndPage(NothingToPurgeHeading, NothingToPurgeText);
    tsNothingToDo->setObjectName(QStringLiteral("tsNothingToDo"));

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcWizard, 1);
    layout->addWidget(divider);
    layout->addLayout(CreateButtons());
    setFixedSize(720, 560);
}

TPurgeSamplesForm::~TPurgeSamplesForm() = default;

void TPurgeSamplesForm::CreateWelcomePage() {
    tsWelcome = new QWidget(pgcWizard);
    tsWelcome->setObjectName(QStringLiteral("tsWelcome"));
    lblWelcomeHeading = Heading(PurgeWelcomeHeading, tsWelcome);
    lblWelcomeDescription = WrappedLabel(PurgeWelcomeDescription, tsWelcome);
    lblWelcomeDescription->setObjectName(QStringLiteral("lblWelcomeDescription"));
    lblScanning = new QLabel(QStringLiteral("Scanning for obsolete samples..."), tsWelcome);
    pbProgress = new QProgressBar(tsWelcome);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // The range matches the 0 to 100 that the search's Percent gives.
    pbProgress->setRange(0, 100);
    // The scanning label and bar stay hidden until StartSearch swaps them in for the welcome
    // texts.
    lblScanning->hide();
    pbProgress->hide();
    auto* layout = new QVBoxLayout(tsWelcome);
    layout->addWidget(lblWelcomeHeading);
    layout->addWidget(lblWelcomeDescription, 1);
    layout->addWidget(lblScanning);
    layout->addWidget(pbProgress);
    layout->addStretch();
    pgcWizard->addWidget(tsWelcome);
}

void TPurgeSamplesForm::CreateResultsPage() {
    tsResults = new QWidget(pgcWizard);
    tsResults->setObjectName(QStringLiteral("tsResults"));
    auto* picture = new QLabel(tsResults);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblMissingSamples = Heading(QString(), tsResults);
    lblMissingSamples->setObjectName(QStringLiteral("lblMissingSamples"));
    lblDeleteWarning = WrappedLabel(PurgeDeleteWarning, tsResults);
    lblDeleteWarning->setObjectName(QStringLiteral("lblDeleteWarning"));
    // A flat table: a tree view lays out every row when it is shown, which for
    // half a million missing files held up the window for tens of milliseconds.
    lvMissingSamples = new QTableView(tsResults);
    lvMissingSamples->setObjectName(QStringLiteral("lvMissingSamples"));
    lvMissingSamples->setModel(FModel);
    lvMissingSamples->setShowGrid(false);
    lvMissingSamples->setWordWrap(false);
    lvMissingSamples->verticalHeader()->hide();
    lvMissingSamples->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font height plus 4 pixels, for example 16 + 4 = 20, spares the
    // view from sizing each row by its contents.
    lvMissingSamples->verticalHeader()->setDefaultSectionSize(lvMissingSamples->fontMetrics().height() + 4);
    lvMissingSamples->horizontalHeader()->setStretchLastSection(true);
    lvMissingSamples->horizontalHeader()->setHighlightSections(false);
    lvMissingSamples->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvMissingSamples->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMissingSamples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMissingSamples->setColumnWidth(TObsoleteSampleModel::colFilename, 200);
    lvMissingSamples->setColumnWidth(TObsoleteSampleModel::colPath, 330);

    auto* heading = new QHBoxLayout;
    heading->addWidget(picture, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Heading(PurgeResultsHeading, tsResults));
    texts->addWidget(lblMissingSamples);
    heading->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(tsResults);
    layout->addLayout(heading);
    layout->addWidget(lblDeleteWarning);
    layout->addWidget(lvMissingSamples, 1);
    pgcWizard->addWidget(tsResults);
}

// Pages are added to the stack in creation order; the caller keeps the returned page to compare
// against in ShowPage.
QWidget* TPurgeSamplesForm::CreateEndPage(const QString& heading, const QString& text) {
    auto* page = new QWidget(pgcWizard);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(heading, page));
    layout->addWidget(WrappedLabel(text, page));
    layout->addStretch();
    pgcWizard->addWidget(page);
    return page;
}

QLayout* TPurgeSamplesForm::CreateButtons() {
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnNext = new QPushButton(QStringLiteral("Next >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnFinish = new QPushButton(QStringLiteral("Finish"), this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    connect(btnHelp, &QPushButton::clicked, this, &TPurgeSamplesForm::btnHelpClick);
    connect(btnNext, &QPushButton::clicked, this, &TPurgeSamplesForm::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFinish, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnFinish);
    return buttons;
}

void TPurgeSamplesForm::showEvent(QShowEvent* event) {
    // Only shows caused by code, such as exec, reset the wizard; a show from the window system,
    // such as restoring a minimised window, keeps the current page.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Clearing the model first drops any list from an earlier run before the welcome page is shown
// again.
void TPurgeSamplesForm::FormShow() {
    FModel->Clear();
    lblWelcomeDescription->setText(WithAppTitle(PurgeWelcomeDescription));
    lblDeleteWarning->setText(WithAppTitle(PurgeDeleteWarning));
    ShowPage(tsWelcome);
}

// The last pages close with Finish only; the others go on with Next or stop with Cancel.
void TPurgeSamplesForm::ShowPage(QWidget* page) {
    pgcWizard->setCurrentWidget(page);
    const bool last = page == tsComplete || page == tsNothingToDo;
    btnNext->setVisible(!last);
    btnCancel->setVisible(!last);
    btnFinish->setVisible(last);
    btnNext->setDefault(!last);
    btnFinish->setDefault(last);
    if (last)
        btnFinish->setFocus();
}

// Cancel during the search ends it: nothing is deleted.
void TPurgeSamplesForm::reject() {
    // The timer stops before the search is destroyed, so no slice can run on a null search.
    FSearchTimer->stop();
    FSearch.reset();
    QDialog::reject();
}

bool TPurgeSamplesForm::Searching() const {
    // True from StartSearch until EndSearch or reject stops the timer.
    return FSearchTimer->isActive();
}

void TPurgeSamplesForm::btnNextClick() {
    // Next is disabled at once so a second click cannot start a second search or purge;
    // FinishNextClick enables it again while it stays visible.
    btnNext->setEnabled(false);
    if (pgcWizard->currentWidget() == tsWelcome) {
        if (ScanDirectoriesAvailable())
            StartSearch(); // Next comes back when the search ends
        return;
    }
    if (pgcWizard->currentWidget() == tsResults &&
        AskYesNoDefaultNo(QStringLiteral("Are you sure you want to remove these samples from your library?")))
        Purge();
    // Runs whether or not the user confirmed; after a successful purge Next is hidden, so it is
    // left disabled.
    FinishNextClick();
}

void TPurgeSamplesForm::FinishNextClick() {
    // On the last pages Next is hidden, so it is not enabled or focused there.
    if (btnNext->isVisible()) {
        btnNext->setEnabled(true);
        btnNext->setFocus();
    }
}

// Without this test every sample of an unplugged drive would be listed as a
// missing file. A folder on a drive the library knows is offline instead: the
// search leaves its samples out.
bool TPurgeSamplesForm::ScanDirectoriesAvailable() {
    bool available = true;
    const QStringList unmounted = TFileSystemTable(FDB).Unmounted(CurrentMounts());
    for (const QString& directory : FScanDirectories) {
        // Each folder that is neither present nor on an unmounted drive gets its own error, so all
        // of them are reported before false is returned.
        if (QFileInfo(directory).isDir() || LiesUnderAny(AsScanFolder(directory), unmounted))
            continue;
        ShowError(MissingScanDirectoryText(directory));
        available = false;
    }
    return available;
}

void TPurgeSamplesForm::StartSearch() {
    lblWelcomeHeading->hide();
    lblWelcomeDescription->hide();
    lblScanning->show();
    pbProgress->setValue(0);
    pbProgress->show();
    FSearch = std::make_unique<TObsoleteSampleSearch>(FDB, FScanDirectories);
    // An interval of zero fires whenever the event loop is idle, so slices run back to back while
    // the window still repaints and takes Cancel.
    FSearchTimer->start(0);
}

void TPurgeSamplesForm::SearchSlice() {
    // Continue works for about one slice time and returns true once the whole search is done.
    const bool complete = FSearch->Continue(SearchSliceTime);
    pbProgress->setValue(FSearch->Percent());
    if (complete)
        EndSearch();
}

void TPurgeSamplesForm::EndSearch() {
    FSearchTimer->stop();
    // ConfirmedObsolete and Offline both read the search, so they must run before it is destroyed.
    FObsolete = ConfirmedObsolete();
    const int offline = FSearch->Offline();
    FSearch.reset();
    const qsizetype found = FObsolete.size();
    FModel->SetSamples(FObsolete);
    lblMissingSamples->setText(IntegerToGroupedText(found) + QStringLiteral(" obsolete ") +
                               PluralText(found, QStringLiteral("sample")) + QStringLiteral(" found") +
                               OfflineNote(offline));
    // With 0 found the nothing-to-do page is shown, and FinishNextClick then does nothing because
    // Next is hidden there.
    ShowPage(found == 0 ? tsNothingToDo : tsResults);
    FinishNextClick();
}

QString TPurgeSamplesForm::OfflineNote(int offline) {
    // With no offline samples the heading simply ends with "found".
    if (offline == 0)
        return {};
    return QStringLiteral(" (") + IntegerToGroupedText(offline) + QStringLiteral(" ") +
           PluralText(offline, QStringLiteral("sample")) +
           QStringLiteral(" on drives that are not connected left out)");
}

QList<TObsoleteSample> TPurgeSamplesForm::ConfirmedObsolete() const {
    QList<TObsoleteSample> found = FSearch->Found();
    // A doubt the user answers No to, the default, drops its samples from the list; Yes keeps them
    // for removal.
    for (const TPurgeDoubt& doubt : PurgeDoubts(*FSearch))
        if (!AskYesNoDefaultNo(doubt.Question))
            found = WithoutDoubted(std::move(found), doubt);
    return found;
}

// Samples that carry the user's work are removed only when the user says so.
// Samples removed before a failure stay removed; the wizard then stays on the results.
void TPurgeSamplesForm::Purge() {
    QSet<qint64> annotatedIDs;
    // If the annotated IDs cannot be read, nothing is removed and the wizard stays on the results
    // page.
    if (!TryLibraryChange([&] { annotatedIDs = AnnotatedSampleIDs(FDB); }))
        return;
    const QList<TObsoleteSample> annotated = AnnotatedOnes(FObsolete, annotatedIDs);
    // The annotated samples are kept only when there are some and the user answers No, the
    // default, to removing them.
    const bool keepAnnotated = !annotated.isEmpty() && !AskYesNoDefaultNo(RemoveAnnotatedQuestion(annotated));
    QList<TObsoleteSample> removing = FObsolete;
    if (keepAnnotated)
        removing.removeIf([&](const TObsoleteSample& sample) { return annotatedIDs.contains(sample.ID); });
    // The wait cursor lasts until the method returns, covering the purge and the summary text.
    TWaitCursor wait;
    if (!TryLibraryChange([&] { PurgeSamples(FDB, SampleIDs(removing)); }))
        return;
    // The summary gets the number removed, the annotated samples that were removed (none when they
    // were kept) and the number of annotated samples kept.
    lblPurgeSummary->setText(PurgeSummaryText(removing.size(),
                                              keepAnnotated ? QList<TObsoleteSample>{} : annotated,
                                              keepAnnotated ? annotated.size() : 0));
    ShowPage(tsComplete);
}

void TPurgeSamplesForm::btnHelpClick() {
    THelpFile::ShowHelpOf(this);
}
