/*
 * Builds the main window and routes what happens in its parts. CreatePanes and CreatePreview build
 * the navigator, the path bar, the sample list or info panel, and the preview, and connect each
 * frame's callbacks to the window's handlers. A focus change in the navigator updates the back and
 * forward history and the path bar, then loads the list or shows a help page. UpdateActions
 * recomputes CommandFacts and enables every named command, and a TCommandRefresh calls it after
 * model and selection changes. Key presses reach FormKeyDown through eventFilter, and closeEvent
 * writes the layout in one settings batch.
 */
#include "browser/ui/MainForm.h"

#include "browser/DriveStates.h"
#include "scan/FolderWatcher.h"

#include "browser/ui/LinkStatus.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/SamplePreviewer.h"
#include "preview/ui/SongControls.h"
#include "preview/ui/WaveformFrame.h"

#include "audio/AudioEngine.h"
#include "browser/EmptyListText.h"
#include "browser/NodeHelp.h"
#include "browser/ui/AnalysisStatus.h"
#include "browser/ui/BookmarkMenu.h"
#include "browser/ui/DragHandOver.h"
#include "browser/ui/FindSimilar.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/InfoPanelFrame.h"
#include "browser/ui/NavigatorEditors.h"
#include "browser/ui/PathBar.h"
#include "browser/ui/SampleCommands.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "browser/ui/SampleMenus.h"
#include "core/AppSettings.h"
#include "core/CRUtils.h"
#include "core/RegIniFile.h"
#include "core/SettingsFailure.h"
#include "core/VersionInfo.h"
#include "db/SampleDB.h"
#include "rex/RexDragCache.h"
#include "widgets/CommandRefresh.h"
#include "widgets/WindowUtils.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// The order of the steps matters: each step relies on members set by the calls before it.
TMainForm::TMainForm(const TBrowserContext& context, QWidget* parent)
    : QMainWindow(parent), FContext(context) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(TVersionInfo().ProductName());
    setMinimumSize(316, 300);
    resize(1024, 700);
    // CreatePathBar, which CreatePanes calls, hands actNavigateBack, actNavigateForward and
    // actNavigateUp to its buttons, so the actions must exist first.
    CreateActions();
    CreatePanes();
    WatchDrives();
    // TFindSimilar needs both frames from CreatePanes; its find action joins FCommands so
    // UpdateActions enables it with the other commands.
    FFindSimilar = new TFindSimilar(FContext.DB, FContext.Store, *FraFolderTree, *FraSampleList, this);
    FCommands.append(FFindSimilar->FindAction());
    FSampleCommands = std::make_unique<TSampleCommands>(FContext.DB, FContext.AppSettings, *FraSampleList);
    // Sample commands that stop playback go through the previewer like every other stop.
    FSampleCommands->StopPlayback = [this] { StopSample(); };
    CreateMenus();
    CreateToolBars();
    // ApplyOptions reaches FraSamplePreview, FPreviewer and FLinkStatus, which CreatePreview
    // (inside CreatePanes) has made by now.
    ApplyOptions();
    FraFolderTree->Load();
    RebuildBookmarkMenus();
    RestorePlacement();
    LoadUserLayout();
    TrackSplitters();
    ShowLibraryReadOnly();

    // UpdateActions runs last because CommandFacts reads the bookmark menus, the history and the
    // frames set up above.
    FollowCommandFacts();
    UpdateActions();
}

TMainForm::~TMainForm() = default;

// The commands follow the user's input and what the list and the navigator show.
void TMainForm::FollowCommandFacts() {
    // Parented to the window, so Qt deletes it; each change in the list's or the tree's model or
    // selection model re-enables the commands.
    auto* refresh = new TCommandRefresh([this] { UpdateActions(); }, this);
    const QAbstractItemView* views[] = {FraSampleList->List(), FraFolderTree->Tree()};
    for (const QAbstractItemView* view : views) {
        refresh->Follow(view->model());
        refresh->Follow(view->selectionModel());
    }
}

QWidget* TMainForm::CreatePathBar() {
    auto* pnlPathBar = new QWidget;
    pnlPathBar->setObjectName(QStringLiteral("pnlPathBar"));
    lblPath = new QLabel(pnlPathBar);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setTextFormat(Qt::RichText);
    lblPath->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // An ignored horizontal size policy with a minimum width of 1 keeps long markup from widening
    // the window; the layout sets the width and RenderPathBar fits the path to it.
    lblPath->setMinimumWidth(1);
    lblPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblPath->installEventFilter(this); // renders again at every resize
    connect(lblPath, &QLabel::linkActivated, this, &TMainForm::lblPathAnchorClick);
    auto* layout = new QHBoxLayout(pnlPathBar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(lblPath, 1);
    // The buttons take the navigation actions themselves, so UpdateActions enabling an action also
    // enables its button.
    const std::pair<const char*, QAction*> buttons[] = {{"btnPathBarBack", actNavigateBack},
                                                        {"btnPathBarForward", actNavigateForward},
                                                        {"btnPathBarUp", actNavigateUp}};
    for (const auto& [name, action] : buttons) {
        auto* button = new QToolButton(pnlPathBar);
        button->setObjectName(QLatin1String(name));
        button->setAutoRaise(false); // they look like the buttons they are
        button->setDefaultAction(action);
        layout->addWidget(button);
    }
    return pnlPathBar;
}

// Layout: a horizontal splitter holds the navigator and a right pane; the right pane holds the
// path bar over a vertical splitter of list (or info panel) and preview.
void TMainForm::CreatePanes() {
    auto* pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(5, 5, 5, 5);
    SplitterHor = new QSplitter(Qt::Horizontal, pnlClient);
    SplitterHor->setObjectName(QStringLiteral("SplitterHor"));
    SplitterHor->setHandleWidth(6);
    SplitterHor->setChildrenCollapsible(false);
    clientLayout->addWidget(SplitterHor);

    FraFolderTree = new TFolderTreeFrame(FContext.DB, FContext.Store);
    FraFolderTree->setMinimumWidth(120);
    // Every navigator focus change lands in NavigatorFocusChanged, which drives the history, the
    // path bar and the list.
    FraFolderTree->OnFocusChanged = [this](TNodeData& data) { NavigatorFocusChanged(data); };
    FraFolderTree->OnClosed = [this] { FolderTreeClosed(); };
    FraFolderTree->SmartGroupEditor = NavigatorEditors::SmartGroup(this);
    SplitterHor->addWidget(FraFolderTree);

    auto* rightPane = new QWidget;
    rightPane->setMinimumWidth(120);
    auto* rightLayout = new QVBoxLayout(rightPane);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    rightLayout->addWidget(CreatePathBar());
    SplitterVert = new QSplitter(Qt::Vertical);
    SplitterVert->setObjectName(QStringLiteral("SplitterVert"));
    SplitterVert->setHandleWidth(7);
    SplitterVert->setChildrenCollapsible(false);
    rightLayout->addWidget(SplitterVert, 1);
    SplitterHor->addWidget(rightPane);

    auto* upperPane = new QWidget;
    upperPane->setMinimumHeight(60);
    auto* upperLayout = new QVBoxLayout(upperPane);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    FraSampleList = new TSampleListFrame(FContext.DB, FContext.Audio, FContext.Store);
    upperLayout->addWidget(FraSampleList);
    FInfoPanel = new TInfoPanelFrame(FContext.DB);
    FInfoPanel->OnLinkClick = [this](const QString& link) { InfoPanelLinkClick(link); };
    upperLayout->addWidget(FInfoPanel);
    // Hidden at start; ShowListOrInfo afterwards keeps exactly one of list and info panel visible.
    FInfoPanel->hide();
    SplitterVert->addWidget(upperPane);

    // Must come before the addWidget call, which adds the FraSamplePreview that CreatePreview
    // creates.
    CreatePreview();
    SplitterVert->addWidget(FraSamplePreview);
    setCentralWidget(pnlClient);

    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(lblStatus, 1);
    FAnalysisStatus = std::make_unique<TAnalysisStatus>(FContext.DB, FContext.AppSettings, statusBar());
    // Runs only after construction is complete, so FFindSimilar, created later in the constructor,
    // is set by the time it is called.
    FAnalysisStatus->OnStored = [this] {
        FraSampleList->NoteAnalysisStored();
        FFindSimilar->VectorsOutOfDate();
        FPreviewer->AnalysisStored();
    };

    // Lets eventFilter see Space and Escape on the list, and F2 and Delete on the tree.
    FraSampleList->List()->installEventFilter(this);
    FraFolderTree->Tree()->installEventFilter(this);
}

void TMainForm::NavigatorFocusChanged(TNodeData& AData) {
    // Swallows exactly one focus change, then clears itself.
    if (FIgnoreNextFolderTreeFocusChangedEvent) {
        FIgnoreNextFolderTreeFocusChangedEvent = false;
        return;
    }
    const TNavigatorPlace place = FraFolderTree->SelectedPlace();
    UpdatePathBar(place);
    // Consecutive equal places are stored once. Example: back [A,B] and the user picks C gives
    // back [A,B,C] with forward cleared; NavigateBack then moves C to forward and selects B, which
    // is already last and is not appended again.
    if (FHistoryBack.isEmpty() || FHistoryBack.last() != place)
        FHistoryBack.append(place);
    // A move made by NavigateBack or NavigateForward keeps the forward list; any other move clears
    // it, and the flag is reset either way.
    if (!FNextFolderTreeFocusChangeKeepsForwardHistory)
        FHistoryForward.clear();
    FNextFolderTreeFocusChangeKeepsForwardHistory = false;
    StopSample();
    // Three cases: a node with a smart group or a filter lists its samples; the Library root after
    // the first scan lists with no smart group; any other node shows a help page instead of the
    // list.
    if (AData.SmartGroup || !AData.SampleFilter.isEmpty()) {
        FraSampleList->List()->SetEmptyText(EmptyListText(AData));
        if (AData.SmartGroup)
            ShowSmartGroup(AData.SmartGroup.get());
        else
            ShowSampleFilter(AData.SampleFilter, AData.SampleOrder);
        ShowListOrInfo(true);
    } else if (AData.FolderType == ftRoot && AData.Name == QLatin1String("Library") &&
               FContext.AppSettings.FirstScanCompleted()) {
        ShowSmartGroup(nullptr);
        ShowListOrInfo(true);
    } else {
        ShowNodeHelp(AData);
        ShowListOrInfo(false);
    }
    UpdateActions();
}

void TMainForm::ShowNodeHelp(const TNodeData& AData) {
    FInfoPanel->ShowPage(NodeHelpPage(AData, TVersionInfo().ProductName()));
}

// "folder:" selects a navigator place, "action:" runs the command of that name;
// anything else does nothing.
void TMainForm::InfoPanelLinkClick(const QString& ALink) {
    // Splits at the first colon only, so "folder:a:b" gives kind "folder" and target "a:b"; the
    // kind is compared ignoring case.
    const qsizetype colon = ALink.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    const QString kind = ALink.left(colon);
    const QString target = ALink.mid(colon + 1);
    if (kind.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0)
        FraFolderTree->Select(TNavigatorPlace::FromStoredText(target));
    else if (kind.compare(QLatin1String("action"), Qt::CaseInsensitive) == 0)
        if (QAction* command = Action(target))
            command->trigger();
}

void TMainForm::ShowListOrInfo(bool AShowList) {
    FraSampleList->setVisible(AShowList);
    FInfoPanel->setVisible(!AShowList);
}

void TMainForm::ShowSmartGroup(const TSmartGroup* AFilter) {
    FraSampleList->SetSmartGroup(AFilter);
    LoadSampleList();
}

void TMainForm::ShowSampleFilter(const QString& whereClause, const std::vector<qint64>& order) {
    FraSampleList->SetSampleFilter(whereClause, order);
    LoadSampleList();
}

void TMainForm::LoadSampleList() {
    FInfoPanel->SetStatsColumn({}); // the list's load must not wait for a chart's count
    FraSampleList->Load();
    // The previewed and playing sample may not be in the new list, so both are cleared.
    FraSamplePreview->Clear();
    StopSample();
}

// The preview panel and the flow that drives it from the sample list.
void TMainForm::CreatePreview() {
    FraSamplePreview = new TSamplePreviewFrame(FContext.Audio, FContext.DataPath);
    FraSamplePreview->setObjectName(QStringLiteral("FraSamplePreview"));
    FraSamplePreview->setMinimumHeight(60);
    FPreviewer = std::make_unique<TSamplePreviewer>(FContext.Audio, FContext.Rex, FContext.DB,
                                                    FContext.DataPath, *FraSamplePreview);
    // Read at each focus change, so toggling auto preview takes effect at once.
    FPreviewer->AutoPreview = [this] { return actAutoPreview->isChecked(); };
    FPreviewer->WhyUnavailable = [this](const QString& folder) {
        // An empty text means nothing to report; without FDrives no folder counts as offline.
        return FDrives && FDrives->IsOffline(folder) ? TDriveStates::OfflineText() : QString();
    };
    // Only the user's own focus changes play: not the row the list picks when it
    // gets the focus back after a reload.
    FraSampleList->OnFocusChanged = [this](const TSampleData& data) {
        // Sets SuppressAutoPreview for the duration of this call only and restores it afterwards;
        // the OR keeps a suppression that was already set.
        const QScopedValueRollback suppress(FPreviewer->SuppressAutoPreview,
                                            FPreviewer->SuppressAutoPreview ||
                                                FraSampleList->List()->PicksCurrentOnItsOwn());
        FPreviewer->SampleListFocusChanged(data);
    };
    FraSampleList->OnDblClick = [this](const TSampleData& data) { FPreviewer->PlaySample(data); };
    FraSampleList->OnStatusMessage = [this](const QString& text) { statusBar()->showMessage(text, 6000); };
    FRexDragCache = std::make_unique<TRexDragCache>(FContext.Rex, TRexDragCache::DefaultFolder());
    FraSampleList->OnPrepareDragFiles = [this](const QStringList& present) {
        QStringList failed;
        // Only the returned list is dragged; files that could not be converted are named in the
        // status bar for 8 seconds.
        const QStringList handed = FilesToHandOver(present, FContext.AppSettings, *FRexDragCache, failed);
        if (!failed.isEmpty())
            statusBar()->showMessage(QStringLiteral("Not dragged, could not be made a WAV file: ") +
                                         failed.join(QStringLiteral(", ")),
                                     8000);
        return handed;
    };
    // The preview's buttons trigger the actions, so they take the same path as menus and keys.
    FraSamplePreview->SetOnPlayRequested([this] { actPlay->trigger(); });
    FraSamplePreview->SetOnStopRequested([this] { actStop->trigger(); });
    FraSamplePreview->SetOnVolumeChanged([this](int position) { FContext.Audio.SetVolume(position); });
    FLinkStatus = std::make_unique<TLinkStatus>(*FraSamplePreview->SongControls(), *FPreviewer, statusBar());
    // The song's tempo and key are the user's settings: kept with the others, applied at once
    // (the Link session joined or left with them).
    FraSamplePreview->SongControls()->OnChanged = [this](const TPreviewSettings& settings) {
        FContext.AppSettings.SetPreview(settings);
        FPreviewer->SetSettings(settings);
        FLinkStatus->Apply(settings);
    };
    // Keeps the toggle action unchecked once the user closes the preview frame.
    FraSamplePreview->SetOnClosed([this] {
        actToggleWaveform->setChecked(false);
        ShowWaveform(false);
    });
}

void TMainForm::PlayFocusedSample() {
    // Does nothing when the list has no focused sample.
    if (const PSampleData sample = FraSampleList->FocusedSample())
        FPreviewer->PlaySample(*sample);
}

void TMainForm::StopSample() {
    FPreviewer->Stop();
}

void TMainForm::ReloadNavigator() {
    // The tree's state is saved before Load and restored after it, so a rebuild keeps it.
    FraFolderTree->SaveState();
    FraFolderTree->Load();
    FraFolderTree->LoadState();
}

void TMainForm::ClearHistory() {
    FHistoryBack.clear();
    FHistoryForward.clear();
}

// Pushes the stored settings into every consumer: list painting, audio device, song controls,
// previewer and Link status.
void TMainForm::ApplyOptions() {
    FraSampleList->Repaint();
    FContext.Audio.SetDeviceIndex(FContext.AppSettings.AudioDeviceIndex());
    FraSamplePreview->SongControls()->SetSettings(FContext.AppSettings.Preview());
    FPreviewer->SetSettings(FContext.AppSettings.Preview());
    FLinkStatus->Apply(FContext.AppSettings.Preview());
}

void TMainForm::FolderTreeClosed() {
    ShowNavigator(false);
}

void TMainForm::ShowNavigator(bool AVisible) {
    FraFolderTree->setVisible(AVisible);
    // The action's check follows the visibility, so a hide from FolderTreeClosed also unchecks the
    // menu entry.
    actToggleFolders->setChecked(AVisible);
}

void TMainForm::ShowWaveform(bool AVisible) {
    FraSamplePreview->setVisible(AVisible);
    actToggleWaveform->setChecked(AVisible);
}

void TMainForm::ShowWaveformsBySound(bool AOn) {
    FraSamplePreview->WaveformFrame()->SetBySound(AOn);
    FraSampleList->SetWaveformsBySound(AOn);
    actWaveformsBySound->setChecked(AOn);
}

void TMainForm::UpdatePathBar(const TNavigatorPlace& place) {
    FPathBarPlace = place;
    RenderPathBar();
}

// Again whenever the bar's width changes: the start of a deep path gives way first.
void TMainForm::RenderPathBar() {
    lblPath->setText(PathBarMarkup(FPathBarPlace, lblPath->fontMetrics(), lblPath->contentsRect().width(),
                                   lblPath->palette().color(QPalette::WindowText).name()));
    // The tooltip always holds the whole path, even when the bar drops its start to fit.
    lblPath->setToolTip(FPathBarPlace.Steps().join(QStringLiteral(" \u203A ")));
}

void TMainForm::lblPathAnchorClick(const QString& ALink) {
    FraFolderTree->Select(TNavigatorPlace::FromStoredText(ALink));
}

void TMainForm::NavigateBack() {
    // The last entry of the back list is the current place, so going back needs at least two
    // entries.
    if (FHistoryBack.size() <= 1)
        return;
    FHistoryForward.append(FHistoryBack.takeLast());
    FNextFolderTreeFocusChangeKeepsForwardHistory = true;
    // Selecting fires NavigatorFocusChanged, which finds this place already last and keeps the
    // forward list because of the flag.
    FraFolderTree->Select(FHistoryBack.last());
}

void TMainForm::NavigateForward() {
    if (FHistoryForward.isEmpty())
        return;
    FNextFolderTreeFocusChangeKeepsForwardHistory = true;
    // The focus change this selection causes appends the place to the back list again.
    FraFolderTree->Select(FHistoryForward.takeLast());
}

void TMainForm::NavigateUp() {
    const TNavigatorPlace above = FraFolderTree->SelectedPlace().Parent();
    // An empty parent means the place is at the top, and then nothing happens.
    if (!above.IsEmpty())
        FraFolderTree->Select(above);
}

void TMainForm::Search(bool AClearBox) {
    const QString text = edtSearch->text();
    if (text.trimmed().isEmpty())
        return;
    // The scope index is clamped to 0..3, so a combo box with no current item (index -1) searches
    // with scope 0.
    FraFolderTree->NewSearch(text, TSearchScope(qBound(0, cbbSearchScope->currentIndex(), 3)));
    if (AClearBox)
        edtSearch->clear();
}

QString TMainForm::StatusText() const {
    return lblStatus->text();
}

void TMainForm::StartBackgroundAnalysis() {
    FAnalysisStatus->Start();
}

void TMainForm::UpdateStatusBar() {
    // With the info panel showing there is no list to count.
    if (FraSampleList->isHidden()) {
        lblStatus->setText(QStringLiteral(" "));
        return;
    }
    if (!FraSampleList->IsComplete()) {
        lblStatus->setText(QStringLiteral(" Listing samples\u2026"));
        return;
    }
    const int count = FraSampleList->Count();
    // The text is built from the sample count, then the selected count when above zero, then the
    // offline note when the focused sample's drive is offline.
    QString text = QStringLiteral(" ") + IntegerToGroupedText(count) + QStringLiteral(" ") +
                   PluralText(count, QStringLiteral("sample"));
    if (const int selected = FraSampleList->SelectedCount(); selected > 0)
        text += QStringLiteral(", ") + IntegerToGroupedText(selected) + QStringLiteral(" selected");
    if (const PSampleData focused = FraSampleList->FocusedSample();
        focused && FDrives->IsOffline(focused->Path))
        text += QStringLiteral(" \u2014 ") + TDriveStates::OfflineText();
    lblStatus->setText(text);
}

TCommandFacts TMainForm::CommandFacts() const {
    TCommandFacts facts;
    if (const PNodeData node = FraFolderTree->Selected())
        facts.Node = node->FolderType;
    // Rows of a list the info panel covers are not the user's to act on.
    facts.SampleFocused = !FraSampleList->isHidden() && FraSampleList->IsSampleFocused();
    // With the list hidden, its selection counts as zero, so selection commands stay disabled.
    facts.Selected = FraSampleList->isHidden() ? 0 : FraSampleList->SelectedCount();
    facts.FullMode = !FMiniMode;
    facts.FirstScanCompleted = FContext.AppSettings.FirstScanCompleted();
    facts.HasBookmarks = !FBookmarkMenus->Entries().isEmpty();
    facts.CanGoBack = FHistoryBack.size() > 1;
    facts.CanGoForward = !FHistoryForward.isEmpty();
    // Up is offered everywhere but at the Library place.
    facts.CanGoUp = FPathBarPlace != TNavigatorPlace::Library();
    facts.LibraryWritable = !FContext.DB.ReadOnly();
    return facts;
}

void TMainForm::UpdateActions() {
    const TCommandFacts facts = CommandFacts();
    for (QAction* action : std::as_const(FCommands))
        action->setEnabled(CommandEnabled(action->objectName(), facts));
    // The File menu's rescan is a separate action with its own caption, so it borrows
    // actScanFromFolder's rule.
    FFileMenuRescan->setEnabled(CommandEnabled(QStringLiteral("actScanFromFolder"), facts));
    // Each of these menus changes the library.
    const bool changeSample = facts.SampleFocused && facts.LibraryWritable;
    // These menus and drop-downs are enabled by hand because they are menus and buttons, not named
    // actions in FCommands.
    for (QMenu* menu : {FSampleMenus->AddToGroupMenu(), pmRatings, FSampleMenus->SetTagsMenu()})
        menu->menuAction()->setEnabled(changeSample);
    for (QToolButton* button : std::as_const(FSampleDropDowns))
        button->setEnabled(changeSample);
    UpdateStatusBar();
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // Re-rendering on the label's resize keeps the fitted path in step with its width.
    if (AWatched == lblPath && AEvent->type() == QEvent::Resize)
        RenderPathBar();
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // A true return consumes the key; everything else goes on to the base filter and the
        // watched widget.
        if (FormKeyDown(AWatched, key->key(), key->modifiers()))
            return true;
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

bool TMainForm::FormKeyDown(QObject* AWatched, int AKey, Qt::KeyboardModifiers AModifiers) {
    // On the list, unmodified Escape stops and Space plays, but only with a sample focused; other
    // keys stay with the list.
    if (AWatched == FraSampleList->List()) {
        if (AKey == Qt::Key_Escape && AModifiers == Qt::NoModifier && FraSampleList->IsSampleFocused()) {
            actStop->trigger();
            return true;
        }
        if (AKey == Qt::Key_Space && AModifiers == Qt::NoModifier && FraSampleList->IsSampleFocused()) {
            actPlay->trigger();
            return true;
        }
        return false;
    }
    // On the tree, only unmodified F2 (edit or rename) and Delete are handled.
    if (AWatched != FraFolderTree->Tree() || AModifiers != Qt::NoModifier)
        return false;
    if (AKey != Qt::Key_F2 && AKey != Qt::Key_Delete)
        return false;
    const PNodeData node = FraFolderTree->Selected();
    const bool rename = AKey == Qt::Key_F2;
    const char* command = nullptr;
    // No selected node counts as the root, which falls to the default case and leaves the key to
    // the tree.
    switch (node ? node->FolderType : ftRoot) {
    case ftGroup:
        command = rename ? "actEditGroup" : "actDeleteGroup";
        break;
    case ftSmartGroup:
        command = rename ? "actEditSmartGroup" : "actDeleteSmartGroup";
        break;
    case ftTagCategory:
        command = rename ? "actRenameTagCategory" : "actDeleteTagCategory";
        break;
    case ftTag:
        command = rename ? "actRenameTag" : "actDeleteTag";
        break;
    default:
        return false;
    }
    Action(QLatin1String(command))->trigger();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* AEvent) {
    // In mini mode the layout is not written on close.
    if (!FMiniMode) {
        // One write of the whole layout, and a settings file that cannot be
        // written costs the layout, not the shut-down.
        try {
            TRegIniFile::TBatch batch(FContext.Store);
            SavePlacement();
            SaveUserLayout();
            batch.Commit();
        } catch (const EIniFileError& e) {
            ReportSettingsNotSaved(FContext.Store, e);
        }
    }
    QMainWindow::closeEvent(AEvent);
}
