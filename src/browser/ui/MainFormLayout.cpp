// The main window's layout in the settings file, and the switch between full
// and mini mode.
#include "browser/ui/MainForm.h"

#include "audio/AudioEngine.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "core/RegIniFile.h"
#include "preview/ui/SamplePreviewFrame.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

const QString LayoutSection = QStringLiteral("MainForm");
const QString PlacementSection = QStringLiteral("MainForm.Placement");
constexpr int MiniWidth = 316;

// The first pane's share of the splitter in percent; -1 while a pane is hidden.
int SplitterPercent(const QSplitter* ASplitter) {
    const QList<int> sizes = ASplitter->sizes();
    if (sizes.size() != 2 || sizes[0] <= 0 || sizes[1] <= 0)
        return -1;
    return sizes[0] * 100 / (sizes[0] + sizes[1]);
}

// Sizes well above the panes' minimum widths, so that a splitter not laid out
// yet keeps the proportions instead of clamping both panes to their minimum; the
// panes also grow and shrink in these proportions with the window.
void SetSplitterPercent(QSplitter* ASplitter, int APercent) {
    ASplitter->setStretchFactor(0, APercent);
    ASplitter->setStretchFactor(1, 100 - APercent);
    ASplitter->setSizes({APercent * 100, (100 - APercent) * 100});
}

} // namespace

void TMainForm::LoadUserLayout() {
    const TRegIniFile& store = FContext.Store;
    actToggleFolders->setChecked(store.ReadBool(LayoutSection, QStringLiteral("Folders"), true));
    actToggleWaveform->setChecked(store.ReadBool(LayoutSection, QStringLiteral("WaveformPreview"), true));
    actAutoPreview->setChecked(store.ReadBool(LayoutSection, QStringLiteral("AutoPreview"), true));
    actWaveformsBySound->setChecked(store.ReadBool(LayoutSection, QStringLiteral("WaveformsBySound"), true));
    actLoop->setChecked(store.ReadBool(LayoutSection, QStringLiteral("Loop"), false));
    // Percentages outside the panes' room fall back to the first-start layout.
    const int hor = store.ReadInteger(LayoutSection, QStringLiteral("SplitterHor"), 24);
    FSplitterHorPercent = hor >= 5 && hor <= 95 ? hor : 24;
    const int vert = store.ReadInteger(LayoutSection, QStringLiteral("SplitterVert"), 74);
    FSplitterVertPercent = vert >= 5 && vert <= 95 ? vert : 74;
    const int scope = store.ReadInteger(LayoutSection, QStringLiteral("SearchScope"), 0);
    cbbSearchScope->setCurrentIndex(scope >= 0 && scope < cbbSearchScope->count() ? scope : 0);

    ShowNavigator(actToggleFolders->isChecked());
    ShowWaveform(actToggleWaveform->isChecked());
    ShowWaveformsBySound(actWaveformsBySound->isChecked());
    ApplySplitterPercents(); // after the panes are shown: showing a pane shares the room out anew
    FraSampleList->LoadState();
    FraFolderTree->LoadState();
    FContext.Audio.SetLoop(actLoop->isChecked());
    // The slider first moves away from the stored value, so that restoring it
    // always fires its change and the engine receives the volume.
    QSlider* volume = FraSamplePreview->VolumeSlider();
    volume->setValue(volume->value() == 100 ? 99 : 100);
    volume->setValue(std::clamp(store.ReadInteger(LayoutSection, QStringLiteral("Volume"), 100), 0, 100));
}

// A splitter the user moves is remembered at once: its pane may be closed
// before the layout is saved, and a hidden pane has no share to read then.
void TMainForm::TrackSplitters() {
    connect(SplitterHor, &QSplitter::splitterMoved, this, [this] {
        if (const int hor = SplitterPercent(SplitterHor); hor >= 0)
            FSplitterHorPercent = hor;
    });
    connect(SplitterVert, &QSplitter::splitterMoved, this, [this] {
        if (const int vert = SplitterPercent(SplitterVert); vert >= 0)
            FSplitterVertPercent = vert;
    });
}

void TMainForm::ApplySplitterPercents() {
    SetSplitterPercent(SplitterHor, FSplitterHorPercent);
    SetSplitterPercent(SplitterVert, FSplitterVertPercent);
}

void TMainForm::SaveUserLayout() {
    TRegIniFile& store = FContext.Store;
    store.WriteBool(LayoutSection, QStringLiteral("Folders"), actToggleFolders->isChecked());
    store.WriteBool(LayoutSection, QStringLiteral("WaveformPreview"), actToggleWaveform->isChecked());
    store.WriteBool(LayoutSection, QStringLiteral("AutoPreview"), actAutoPreview->isChecked());
    store.WriteBool(LayoutSection, QStringLiteral("WaveformsBySound"), actWaveformsBySound->isChecked());
    store.WriteBool(LayoutSection, QStringLiteral("Loop"), actLoop->isChecked());
    if (const int hor = SplitterPercent(SplitterHor); hor >= 0)
        FSplitterHorPercent = hor;
    if (const int vert = SplitterPercent(SplitterVert); vert >= 0)
        FSplitterVertPercent = vert;
    store.WriteInteger(LayoutSection, QStringLiteral("SplitterHor"), FSplitterHorPercent);
    store.WriteInteger(LayoutSection, QStringLiteral("SplitterVert"), FSplitterVertPercent);
    store.WriteInteger(LayoutSection, QStringLiteral("SearchScope"), cbbSearchScope->currentIndex());
    store.WriteInteger(LayoutSection, QStringLiteral("Volume"), FraSamplePreview->VolumeSlider()->value());
    FraSampleList->SaveState();
    FraFolderTree->SaveState();
}

void TMainForm::RestorePlacement() {
    const TRegIniFile& store = FContext.Store;
    if (!store.ValueExists(PlacementSection, QStringLiteral("Width")))
        return;
    const QRect bounds(store.ReadInteger(PlacementSection, QStringLiteral("Left"), x()),
                       store.ReadInteger(PlacementSection, QStringLiteral("Top"), y()),
                       store.ReadInteger(PlacementSection, QStringLiteral("Width"), width()),
                       store.ReadInteger(PlacementSection, QStringLiteral("Height"), height()));
    // A window placed off every screen (a monitor since removed) keeps its size only.
    const bool onScreen = QGuiApplication::screenAt(bounds.center()) != nullptr;
    resize(bounds.size().expandedTo(minimumSize()));
    if (onScreen)
        move(bounds.topLeft());
    if (store.ReadBool(PlacementSection, QStringLiteral("Maximized"), false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::SavePlacement() {
    if (!FPlacementEnabled)
        return;
    TRegIniFile& store = FContext.Store;
    const QRect bounds = isMaximized() ? normalGeometry() : geometry();
    // The position is the frame's, as move() takes it; the size the client
    // area's, as resize() takes it. Mixing them moved the window down by its
    // title bar at every start.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    store.WriteInteger(PlacementSection, QStringLiteral("Left"), bounds.x() - frameOffset.x());
    store.WriteInteger(PlacementSection, QStringLiteral("Top"), bounds.y() - frameOffset.y());
    store.WriteInteger(PlacementSection, QStringLiteral("Width"), bounds.width());
    store.WriteInteger(PlacementSection, QStringLiteral("Height"), bounds.height());
    store.WriteBool(PlacementSection, QStringLiteral("Maximized"), isMaximized());
}

void TMainForm::SwitchFormMode() {
    if (FMiniMode)
        LeaveMiniMode();
    else
        EnterMiniMode();
}

void TMainForm::EnterMiniMode() {
    FraSamplePreview->hide();
    SavePlacement();
    FPlacementEnabled = false;
    SaveUserLayout();
    FMiniMode = true;

    statusBar()->hide();
    MainToolBar->hide();
    ToolbarMini->show();
    FraFolderTree->hide();
    SetFullModeEntriesVisible(false);
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowState(Qt::WindowNoState);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The whole window, title bar and borders included, fits the work area.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    setGeometry(QRect(area.x() + area.width() - MiniWidth, area.y(), MiniWidth, area.height()) - frame);
    if (wasVisible)
        show(); // changing the window flags hides the window
    if (!FraSampleList->isHidden())
        FraSampleList->List()->setFocus();
    FraSampleList->InitForFormMode(true);
}

void TMainForm::LeaveMiniMode() {
    FMiniMode = false;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    statusBar()->show();
    MainToolBar->show();
    ToolbarMini->hide();
    SetFullModeEntriesVisible(true);
    FraSampleList->InitForFormMode(false);
    FPlacementEnabled = true;
    RestorePlacement();
    if (wasVisible)
        show();

    // What the user chose in mini mode wins over the layout saved before it.
    const bool autoPreview = actAutoPreview->isChecked();
    const bool loop = actLoop->isChecked();
    FraFolderTree->SaveState();
    LoadUserLayout();
    actAutoPreview->setChecked(autoPreview);
    actLoop->setChecked(loop);
    FContext.Audio.SetLoop(loop);
    FraSamplePreview->setVisible(actToggleWaveform->isChecked());
}
