#pragma once

#include "browser/NodeData.h"
#include "browser/ui/BrowserContext.h"

#include <QByteArray>
#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class TFolderTreeFrame;
class TSampleListFrame;
class TSamplePreviewFrame;
class TSamplePreviewer;
class TSmartGroup;

// The program's main window: the navigator on the left; on the right the path
// bar, the sample list (or the info panel for nodes without a filter) and the
// preview pane. It moves through the navigator with a two-stack history, runs
// searches, switches between full and mini mode and keeps its layout in the
// settings file.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const TBrowserContext& context, QWidget* parent = nullptr);
    ~TMainForm() override;

    void ShowSmartGroup(const TSmartGroup* AFilter);
    void ReloadNavigator();
    void ClearHistory();
    void ApplyOptions();
    void ShowNavigator(bool AVisible);
    void ShowWaveform(bool AVisible);
    void SwitchFormMode();
    void UpdateStatusBar();
    void UpdatePathBar(const QString& APath);
    void LoadUserLayout();
    void SaveUserLayout();
    // The idle-time pass that enables the commands and refreshes the status bar.
    void UpdateActions();

    bool IsMiniMode() const { return FMiniMode; }
    TFolderTreeFrame* FolderTree() const { return FraFolderTree; }
    TSampleListFrame* SampleList() const { return FraSampleList; }
    TSamplePreviewFrame* SamplePreview() const { return FraSamplePreview; }
    TSamplePreviewer& Previewer() const { return *FPreviewer; }
    QWidget* InfoPanel() const { return FInfoPanel; }
    QLabel* PathBar() const { return lblPath; }
    QString StatusText() const;
    const QStringList& HistoryBack() const { return FHistoryBack; }
    const QStringList& HistoryForward() const { return FHistoryForward; }

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TBrowserContext FContext;
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreatePanes();
    QWidget* CreatePathBar();
    QAction* NewAction(const char* AName, const QString& ACaption, const QString& AHint,
                       const QKeySequence& AShortcut = {}, bool ACheckable = false);

    void NavigatorFocusChanged(TNodeData& AData);
    void ShowNodeHelp(const TNodeData& AData);
    void ShowListOrInfo(bool AShowList);
    void FolderTreeClosed();
    void lblPathAnchorClick(const QString& ALink);
    void NavigateBack();
    void NavigateForward();
    void NavigateUp();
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
    QWidget* FInfoPanel = nullptr;
    QLabel* lblInfo = nullptr;
    TSamplePreviewFrame* FraSamplePreview = nullptr;
    std::unique_ptr<TSamplePreviewer> FPreviewer;
    QSplitter* SplitterHor = nullptr;
    QSplitter* SplitterVert = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* lblStatus = nullptr;
    QLineEdit* edtSearch = nullptr;
    QComboBox* cbbSearchScope = nullptr;
    QToolButton* btnGo = nullptr;
    QToolBar* RzToolbar1 = nullptr;
    QToolBar* ToolbarMini = nullptr;
    QList<QMenu*> FFullModeMenus;

    QAction* actNavigateBack = nullptr;
    QAction* actNavigateForward = nullptr;
    QAction* actNavigateUp = nullptr;
    QAction* actFind = nullptr;
    QAction* actToggleFolders = nullptr;
    QAction* actToggleWaveform = nullptr;
    QAction* actToggleMiniMode = nullptr;
    QAction* actAutoPreview = nullptr;
    QAction* actLoop = nullptr;
    QAction* actPlay = nullptr;
    QAction* actStop = nullptr;
    QAction* actExit = nullptr;

    QStringList FHistoryBack; // its last entry is the current node
    QStringList FHistoryForward;
    QString FPathBarText;
    bool FIgnoreNextFolderTreeFocusChangedEvent = false;
    bool FNextFolderTreeFocusChangeKeepsForwardHistory = false;
    bool FMiniMode = false;
    bool FPlacementEnabled = true;
    int FSplitterHorPercent = 28;
    int FSplitterVertPercent = 74;
};
