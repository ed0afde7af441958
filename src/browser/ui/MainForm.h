#pragma once

#include "browser/CommandRules.h"
#include "browser/NavigatorPlace.h"
#include "browser/NodeData.h"
#include "browser/ui/BrowserContext.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class TAnalysisStatus;
class TDriveStates;
class TFolderWatcher;
class TLinkStatus;
struct TWatchReport;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class TBookmarkMenus;
class TFindSimilar;
class TFolderTreeFrame;
class TInfoPanelFrame;
class TSampleCommands;
class TSampleMenus;
class TSampleListFrame;
class TSamplePreviewFrame;
class TSamplePreviewer;
class TSmartGroup;
class TRexDragCache;

// The program's main window: the navigator on the left; on the right the path
// bar, the sample list (or the info panel for nodes without a filter) and the
// preview pane. It moves through the navigator with a two-stack history, runs
// searches, switches between full and mini mode and keeps its layout in the
// settings file. Its commands are named actions, enabled by one update pass
// from the navigator's focused node and the list's focus and selection.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const TBrowserContext& context, QWidget* parent = nullptr);
    ~TMainForm() override;

    void ShowSmartGroup(const TSmartGroup* AFilter);
    void ShowSampleFilter(const QString& whereClause, const std::vector<qint64>& order);
    void ReloadNavigator();
    void ClearHistory();
    void ApplyOptions();
    void ShowNavigator(bool AVisible);
    void ShowWaveform(bool AVisible);
    // The preview's waveform and the list's thumbnails coloured by sound, or plain.
    void ShowWaveformsBySound(bool AOn);
    void SwitchFormMode();
    void UpdateStatusBar();
    // Greys the samples and folders on drives that are not connected, and follows the drives.
    void WatchDrives();
    void DrivesChanged();
    // Keeps the library in step with the scan folders from now on (unless the
    // options turn it off); a scan and a change of the options stop it meanwhile.
    void StartWatchingFolders();
    void StopWatchingFolders();
    // True once the watch started watches every folder (false without a watch).
    bool FolderWatchReady(std::chrono::milliseconds timeout) const;
    // Analyses the library's samples in the background from now on, after each scan too.
    void StartBackgroundAnalysis();
    void UpdatePathBar(const TNavigatorPlace& place);
    void RenderPathBar();
    void LoadUserLayout();
    void SaveUserLayout();
    // Enables the commands and refreshes the status bar after whatever may change them.
    void FollowCommandFacts();
    void UpdateActions();
    // What the commands' rules look at, as things stand.
    TCommandFacts CommandFacts() const;
    // The command with that action name (ignoring case), as info-panel links name them; null when none.
    QAction* Action(const QString& name) const;
    // Scans every scan folder (folder empty) or from one folder, after asking
    // for scan folders when none are set.
    void ScanForSamples(const QString& folder);
    void RebuildBookmarkMenus();

    bool IsMiniMode() const { return FMiniMode; }
    TFolderTreeFrame* FolderTree() const { return FraFolderTree; }
    TSampleListFrame* SampleList() const { return FraSampleList; }
    TSamplePreviewFrame* SamplePreview() const { return FraSamplePreview; }
    TSamplePreviewer& Previewer() const { return *FPreviewer; }
    TInfoPanelFrame* InfoPanel() const { return FInfoPanel; }
    QLabel* PathBar() const { return lblPath; }
    QString StatusText() const;
    TSampleCommands& SampleCommands() const { return *FSampleCommands; }
    TSampleMenus& SampleMenus() const { return *FSampleMenus; }
    TBookmarkMenus& BookmarkMenus() const { return *FBookmarkMenus; }
    QMenu* FoldersMenu() const { return pmFolders; }
    QMenu* SamplesMenu() const { return pmSamples; }
    // Shows or hides the navigator menu's entries for the focused node, as opening it does.
    void pmFoldersPopup();
    const QList<TNavigatorPlace>& HistoryBack() const { return FHistoryBack; }
    const QList<TNavigatorPlace>& HistoryForward() const { return FHistoryForward; }

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TBrowserContext FContext;
    using TCommand = std::function<void()>;
    struct TCommandInfo {
        const char* Name;
        QString Caption;
        QString Hint;
        const char* Picture; // file name under images/commands, without ".svg"
        TCommand Run;
        QList<QKeySequence> Shortcuts = {};
        bool Checkable = false;
    };
    // MainFormActions.cpp
    void CreateActions();
    // The reason a library that can only be read gives, in the tooltips of the
    // commands that write and in the status bar.
    void ShowLibraryReadOnly();
    QList<TCommandInfo> LibraryActions();
    QList<TCommandInfo> SampleActions();
    QList<TCommandInfo> ViewActions();
    QAction* NewAction(const TCommandInfo& command);
    // MainFormMenus.cpp
    void CreateMenus();
    void CreateContextMenus();
    void CreateToolBars();
    void CreateMiniToolBar();
    void CreateSearchBox();
    QMenu* AddMenu(const char* name, const QString& title, const QList<QAction*>& entries);
    QToolButton* DropDownButton(const char* name, QMenu* menu, const char* picture, const QString& hint);
    void SetFullModeEntriesVisible(bool visible);
    void CreatePanes();
    QWidget* CreatePathBar();

    // MainFormCommands.cpp: library, navigator and program commands
    void ScanFromSelectedFolder();
    // MainFormAnalysis.cpp
    void AnalyseSelection();
    void AnalyseSelectedFolder();
    void AnalyseLibrary();
    void PauseAnalysis(bool paused);
    // The focused Locations folder; empty when another node is focused.
    QString SelectedFolder() const;
    // Opens the duplicates window on the folder (empty: the whole library).
    void FindDuplicates(const QString& folder);
    // Samples left the library through another window: the navigator and the list show it.
    void SamplesRemoved();
    void PurgeSamples();
    void ManageFileTypes();
    void EditOptions(bool atFoldersPage);
    void SaveSettingsNow();
    void NewGroup();
    void AddToNewGroup();
    void EditSmartGroup();
    void DeleteInNavigator(void (TFolderTreeFrame::*remove)());
    void CreateTagCategory();
    bool CreateTag(int categoryID, int& tagID);
    void NewTagForFocusedNode();
    void AddBookmark();
    void EditBookmarks();
    void ShowHelpTopics();
    void OpenWebSite();
    void SetScreenSizeForVideo();
    // MainFormCommands.cpp: commands on the list's samples
    void DeleteFromGroup();
    void TagItemClick(int tagID, bool hadTag);
    void NewTagItemClick(int categoryID);
    void RemoveTagFromSelected(int tagID);
    void LocateInNavigator();
    void ShowProperties();

    void NavigatorFocusChanged(TNodeData& AData);
    void ShowNodeHelp(const TNodeData& AData);
    void ShowListOrInfo(bool AShowList);
    void LoadSampleList();
    void InfoPanelLinkClick(const QString& ALink);
    void FolderTreeClosed();
    void lblPathAnchorClick(const QString& ALink);
    void NavigateBack();
    void NavigateForward();
    void NavigateUp();
    void ShowWatchedChanges(const TWatchReport& report);
    void Search(bool AClearBox);
    void StopSample();
    void PlayFocusedSample();
    void CreatePreview();
    bool FormKeyDown(QObject* AWatched, int AKey, Qt::KeyboardModifiers AModifiers);

    void EnterMiniMode();
    void LeaveMiniMode();
    void RestorePlacement();
    void ApplySplitterPercents();
    void TrackSplitters();
    void SavePlacement();

    TFolderTreeFrame* FraFolderTree = nullptr;
    TSampleListFrame* FraSampleList = nullptr;
    TInfoPanelFrame* FInfoPanel = nullptr;
    TSamplePreviewFrame* FraSamplePreview = nullptr;
    std::unique_ptr<TSamplePreviewer> FPreviewer;
    std::unique_ptr<TAnalysisStatus> FAnalysisStatus;
    std::unique_ptr<TLinkStatus> FLinkStatus;
    std::unique_ptr<TDriveStates> FDrives;
    std::unique_ptr<TFolderWatcher> FWatcher;
    std::unique_ptr<TRexDragCache> FRexDragCache;
    TFindSimilar* FFindSimilar = nullptr;
    QSplitter* SplitterHor = nullptr;
    QSplitter* SplitterVert = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* lblStatus = nullptr;
    QLineEdit* edtSearch = nullptr;
    QComboBox* cbbSearchScope = nullptr;
    QToolButton* btnGo = nullptr;
    QToolBar* MainToolBar = nullptr;
    QToolBar* ToolbarMini = nullptr;
    QList<QMenu*> FFullModeMenus;
    QMenu* pmSamples = nullptr;
    QMenu* pmFolders = nullptr;
    QList<QAction*> FNavigatorEntries; // all the navigator menu may hold; null is a separator
    QMenu* pmRatings = nullptr;
    QMenu* pmBookmarks = nullptr;
    QList<QToolButton*> FSampleDropDowns; // rating and tags buttons of both tool bars
    std::unique_ptr<TSampleCommands> FSampleCommands;
    TSampleMenus* FSampleMenus = nullptr;
    TBookmarkMenus* FBookmarkMenus = nullptr;
    QList<QAction*> FCommands; // every named action
    QAction* FFileMenuRescan =
        nullptr; // "Rescan from selected folder": the File menu's caption of actScanFromFolder

    QAction* actNavigateBack = nullptr;
    QAction* actNavigateForward = nullptr;
    QAction* actNavigateUp = nullptr;
    QAction* actFind = nullptr;
    QAction* actToggleFolders = nullptr;
    QAction* actToggleWaveform = nullptr;
    QAction* actWaveformsBySound = nullptr;
    QAction* actToggleMiniMode = nullptr;
    QAction* actAutoPreview = nullptr;
    QAction* actLoop = nullptr;
    QAction* actPlay = nullptr;
    QAction* actStop = nullptr;
    QAction* actExit = nullptr;

    QList<TNavigatorPlace> FHistoryBack; // its last entry is the current node
    QList<TNavigatorPlace> FHistoryForward;
    TNavigatorPlace FPathBarPlace;
    bool FIgnoreNextFolderTreeFocusChangedEvent = false;
    bool FNextFolderTreeFocusChangeKeepsForwardHistory = false;
    bool FMiniMode = false;
    bool FPlacementEnabled = true;
    int FSplitterHorPercent = 28;
    int FSplitterVertPercent = 74;
};
