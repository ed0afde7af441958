#include "browser/ui/SampleListFrame.h"

#include "audio/AudioEngine.h"
#include "browser/SampleDrag.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/DragPicture.h"
#include "browser/ui/SampleListModel.h"
#include "browser/ui/SampleListView.h"
#include "browser/ui/SampleListWidths.h"
#include "core/ChLog.h"
#include "core/Exception.h"
#include "db/SampleDB.h"
#include "db/SampleListQuery.h"
#include "smartgroups/SmartGroup.h"
#include "widgets/ExtensionIconCache.h"
#include "widgets/PaletteColors.h"
#include "widgets/WindowUtils.h"

#include <QDrag>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

namespace {

struct TRowsFound {
    std::vector<int> Selected;
    int Focused = -1;
};

// Where the selected and the focused samples stand in a new list, in one pass
// over up to a million rows that looks up no hash per row: the window waits for it.
TRowsFound FindRows(const std::vector<qint64>& ids, std::vector<qint64> selectedIDs, qint64 focusedID) {
    TRowsFound found;
    if (selectedIDs.empty() && focusedID < 0)
        return found;
    std::sort(selectedIDs.begin(), selectedIDs.end());
    for (size_t row = 0; row < ids.size(); ++row) {
        const qint64 id = ids[row];
        if (std::binary_search(selectedIDs.begin(), selectedIDs.end(), id))
            found.Selected.push_back(int(row));
        if (id == focusedID)
            found.Focused = int(row);
    }
    return found;
}

} // namespace

TSampleListFrame::TSampleListFrame(TSamplesDatabase& db, TAudioEngine& audio, TRegIniFile& store,
                                   QWidget* owner)
    : QWidget(owner), FDB(db), FAudio(audio), FStore(store),
      FExtensionImageIndexCache(std::make_unique<TExtensionIconCache>()) {
    setObjectName(QStringLiteral("SampleListFrame"));
    FModel = new TSampleListModel(FDB, *FExtensionImageIndexCache, this);
    CreateControls();
}

TSampleListFrame::~TSampleListFrame() = default;

void TSampleListFrame::CreateControls() {
    FListingRest = new QTimer(this);
    FListingRest->setInterval(0);
    connect(FListingRest, &QTimer::timeout, this, &TSampleListFrame::ContinueListing);
    FAnalysisRefresh = new QTimer(this);
    FAnalysisRefresh->setSingleShot(true);
    connect(FAnalysisRefresh, &QTimer::timeout, this, [this] {
        if (isVisible())
            Refresh();
    });
    pnlSamplesContainer = new QFrame(this);
    pnlSamplesContainer->setObjectName(QStringLiteral("pnlSamplesContainer"));
    pnlSamplesContainer->setFrameShape(QFrame::StyledPanel);
    pnlSamplesContainer->setAutoFillBackground(true);
    pnlSamplesContainer->setBackgroundRole(QPalette::Base);

    vtSamples = new TSampleTreeView(pnlSamplesContainer);
    vtSamples->setObjectName(QStringLiteral("vtSamples"));
    vtSamples->setAccessibleName(QStringLiteral("Samples"));
    vtSamples->setModel(FModel);
    FModel->SetBandColor(ListBandColor(vtSamples->palette()));
    vtSamples->setRootIsDecorated(false);
    vtSamples->setItemsExpandable(false);
    vtSamples->setUniformRowHeights(true);
    vtSamples->setAllColumnsShowFocus(true);
    vtSamples->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtSamples->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtSamples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtSamples->setDragEnabled(true);
    vtSamples->setDragDropMode(QAbstractItemView::DragOnly);
    vtSamples->setDefaultDropAction(Qt::CopyAction);
    FDelegate = new TSampleListDelegate(vtSamples);
    vtSamples->setItemDelegate(FDelegate);
    vtSamples->setContextMenuPolicy(Qt::CustomContextMenu);
    vtSamples->viewport()->installEventFilter(this);
    SetSelectionColours(vtSamples);
    vtSamples->OnStartDrag = [this] { vtSamplesStartDrag(); };

    QHeaderView* header = vtSamples->header();
    QFont captionFont = header->font();
    captionFont.setBold(true);
    header->setFont(captionFont);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setMinimumSectionSize(16);
    for (int column = 0; column < SampleColumnCount; ++column) {
        const int width = DefaultColumnWidth(column, QFontMetrics(captionFont), vtSamples->fontMetrics());
        FWidths.push_back(width);
        header->resizeSection(column, width);
        header->setSectionHidden(column, !SampleColumnInfo(column).Visible);
    }
    // What the analysis finds follows the comment, before the long folder path.
    for (const int column : {scDetectedTempo, scKey, scLoudness, scCategory, scWaveform})
        header->moveSection(header->visualIndex(column), header->visualIndex(scPath));
    pmColumns = new QMenu(this);
    pmColumns->setObjectName(QStringLiteral("pmColumns"));
    ApplySortIndicator();

    auto* containerLayout = new QVBoxLayout(pnlSamplesContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(vtSamples);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlSamplesContainer);

    connect(vtSamples->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { vtSamplesFocusChanged(current); });
    connect(vtSamples, &QTreeView::doubleClicked, this, [this] { vtSamplesDblClick(); });
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (size > 0)
            FWidths[size_t(column)] = size;
    });
    connect(header, &QHeaderView::sectionClicked, this, &TSampleListFrame::vtSamplesHeaderClick);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        pmColumnsPopup();
        pmColumns->popup(header->mapToGlobal(pos));
    });
    connect(vtSamples, &QWidget::customContextMenuRequested, this, &TSampleListFrame::vtSamplesContextMenu);
}

void TSampleListFrame::SetSmartGroup(const TSmartGroup* ASmartGroup) {
    FWhereClause = ASmartGroup ? ASmartGroup->AsWhereClause() : QString();
    FFilterReadsAnalysis = ASmartGroup && ASmartGroup->ReadsContentAnalysis();
    FSearch = ASmartGroup ? TTextSearch::FromSmartGroup(*ASmartGroup) : std::nullopt;
    FPlaceOrder.clear();
    ApplySortIndicator();
}

void TSampleListFrame::SetSampleFilter(const QString& whereClause, std::vector<qint64> order) {
    FWhereClause = whereClause;
    FSearch = std::nullopt;
    FPlaceOrder = std::move(order);
    ApplySortIndicator();
}

std::vector<qint64> TSampleListFrame::InPlaceOrder(std::vector<qint64> ids) const {
    if (FPlaceOrder.empty())
        return ids;
    QHash<qint64, size_t> rank;
    for (size_t position = 0; position < FPlaceOrder.size(); ++position)
        rank.insert(FPlaceOrder[position], position);
    std::stable_sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
        return rank.value(a, FPlaceOrder.size()) < rank.value(b, FPlaceOrder.size());
    });
    return ids;
}

QString TSampleListFrame::SelectSQL() const {
    return SampleListSql(FWhereClause, FSortColumn, FSortDescending);
}

TSampleListRequest TSampleListFrame::Request() const {
    return {FWhereClause, FSearch, FSortColumn, FSortDescending};
}

// A large library's keys are read in slices after the first screenful, which the
// statement gives at once; the rest of the list follows when they are in. A small
// library's are read at once, so that its list never comes in two steps.
void TSampleListFrame::Load() {
    FListingRest->stop();
    const bool keysReady =
        SampleListKeysReady(FDB) || (SampleCountBound(FDB) <= FWholeAtOnceSamples &&
                                     LoadSampleListKeys(FDB, std::chrono::hours(1), Request()));
    std::vector<qint64> ids =
        InPlaceOrder(keysReady ? SelectSampleIDs(FDB, Request())
                               : SelectFirstSampleIDs(FDB, Request(), FirstScreenfulRows));
    // Fewer rows than asked for are all there are: a folder's few samples are whole at once.
    FComplete = keysReady || ids.size() < size_t(FirstScreenfulRows);
    FLastFocusedNode = QPersistentModelIndex();
    FSelectedRows.clear();
    FModel->Load(std::move(ids));
    vtSamples->scrollToTop(); // a new folder or order opens at its start, not where the last one was
    if (!keysReady)
        ReadKeysAfterPaint(); // for this list's rest, or for the next loads
}

// The first screenful is painted before the first slice of keys is read, so that
// a window opening on a large library shows at once. A list that is not painted
// soon (hidden, or too small to show a row) reads on after a short wait.
void TSampleListFrame::ReadKeysAfterPaint() {
    constexpr int PaintWaitMs = 50;
    FListingAfterPaint = true;
    FListingRest->start(PaintWaitMs);
}

bool TSampleListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && FListingAfterPaint) {
        FListingAfterPaint = false;
        FListingRest->start(0); // its first tick comes once this paint is done
    }
    return QWidget::eventFilter(watched, event);
}

void TSampleListFrame::CompleteNow() {
    if (FComplete)
        return;
    while (!LoadSampleListKeys(FDB, std::chrono::hours(1), Request())) {
    }
    FListingRest->stop();
    CompleteListing();
}

void TSampleListFrame::hideEvent(QHideEvent* event) {
    FListingRest->stop();
    QWidget::hideEvent(event);
}

void TSampleListFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ReadKeysAfterPaint(); // stops at its first tick when the keys are ready
}

// Runs from a timer: a failing read ends the listing with what the list shows
// (the next load begins the keys again) rather than raising at every tick.
void TSampleListFrame::ContinueListing() {
    FListingAfterPaint = false;
    FListingRest->setInterval(0);
    try {
        if (!LoadSampleListKeys(FDB, FListingSliceBudget, Request()))
            return;
        FListingRest->stop();
        if (!FComplete)
            CompleteListing();
    } catch (const std::exception& error) {
        FListingRest->stop();
        FComplete = true;
        Log.SendError(QStringLiteral("The sample list could not be read whole: ") +
                      QString::fromUtf8(error.what()));
    }
}

// The whole list replaces the first screenful under the user's hands: the
// selection, the focused sample and the scroll position stay, and the focused
// sample is not previewed again.
void TSampleListFrame::CompleteListing() {
    TListSelection kept = CurrentSelection();
    FModel->Load(InPlaceOrder(SelectSampleIDs(FDB, Request())));
    FComplete = true;
    ApplySelection(std::move(kept));
}

TListSelection TSampleListFrame::CurrentSelection() const {
    TListSelection selection;
    if (vtSamples->currentIndex().isValid())
        selection.FocusedID = FModel->SampleID(vtSamples->currentIndex().row());
    for (const QModelIndex& index : vtSamples->selectionModel()->selectedRows())
        selection.SelectedIDs.push_back(FModel->SampleID(index.row()));
    selection.Scrolled = vtSamples->verticalScrollBar()->value();
    return selection;
}

// The rows of the selected and focused samples that are still listed, found
// again after the rows changed.
void TSampleListFrame::ApplySelection(TListSelection kept) {
    const TRowsFound found = FindRows(FModel->SampleIDs(), std::move(kept.SelectedIDs), kept.FocusedID);
    FSelectedRows.clear();
    FLastFocusedNode = QPersistentModelIndex();
    QItemSelection selection;
    for (const int row : found.Selected)
        selection.select(FModel->index(row, 0), FModel->index(row, FModel->columnCount() - 1));
    if (found.Focused >= 0) {
        FLastFocusedNode = FModel->index(found.Focused, 0);
        vtSamples->selectionModel()->setCurrentIndex(FLastFocusedNode, QItemSelectionModel::NoUpdate);
    }
    vtSamples->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    vtSamples->verticalScrollBar()->setValue(kept.Scrolled);
}

void TSampleListFrame::Repaint() {
    update();
    vtSamples->viewport()->update();
}

void TSampleListFrame::SetWaveformsBySound(bool on) {
    FDelegate->BySound = on;
    vtSamples->viewport()->update();
}

void TSampleListFrame::Refresh() {
    if (FComplete)
        CompleteListing();
}

void TSampleListFrame::NoteAnalysisStored() {
    constexpr int RefreshMs = 1500;
    Repaint();
    if (!ReadsContentAnalysis() || FAnalysisRefresh->isActive())
        return;
    FAnalysisRefresh->start(RefreshMs);
}

bool TSampleListFrame::ReadsContentAnalysis() const {
    static constexpr int AnalysisColumns[] = {scTempo, scDetectedTempo, scKey, scLoudness, scCategory};
    return FFilterReadsAnalysis || std::find(std::begin(AnalysisColumns), std::end(AnalysisColumns),
                                             FSortColumn) != std::end(AnalysisColumns);
}

int TSampleListFrame::Count() const {
    return FModel->rowCount();
}

// Counted from the selection's row ranges: the status bar asks at every update
// pass, and listing every selected index of a large list each time would show.
int TSampleListFrame::SelectedCount() const {
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : vtSamples->selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    int count = 0;
    int counted = -1; // the last row already counted
    for (const auto& [top, bottom] : ranges) {
        if (bottom > counted)
            count += bottom - std::max(top, counted + 1) + 1;
        counted = std::max(counted, bottom);
    }
    return count;
}

PSampleData TSampleListFrame::NodeSample(int ARow) const {
    return FModel->Sample(ARow);
}

PSampleData TSampleListFrame::FocusedSample() const {
    const QModelIndex current = vtSamples->currentIndex();
    return current.isValid() ? NodeSample(current.row()) : nullptr;
}

bool TSampleListFrame::IsSampleFocused() const {
    return vtSamples->currentIndex().isValid() && vtSamples->selectionModel()->hasSelection();
}

qint64 TSampleListFrame::GetFirstSelectedID() {
    FSelectedRows.clear();
    for (const QModelIndex& index : vtSamples->selectionModel()->selectedRows())
        FSelectedRows.push_back(index.row());
    std::sort(FSelectedRows.begin(), FSelectedRows.end());
    FGetNextSelectedNode = 0;
    return GetNextSelectedID();
}

qint64 TSampleListFrame::GetNextSelectedID() {
    while (FGetNextSelectedNode < FSelectedRows.size()) {
        const int row = FSelectedRows[FGetNextSelectedNode++];
        if (row < Count())
            return FModel->SampleID(row);
    }
    return -1;
}

void TSampleListFrame::SelectNode(int ARow) {
    const QModelIndex index = FModel->index(ARow, 0);
    vtSamples->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    vtSamples->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    vtSamples->scrollTo(index);
}

void TSampleListFrame::SelectByID(qint64 AID) {
    for (int row = 0; row < Count(); ++row)
        if (FModel->SampleID(row) == AID) {
            SelectNode(row);
            return;
        }
}

// The export writes every sample of the list, not the first screenful of one still coming.
void TSampleListFrame::ExportFilenames(const QString& AFilename) {
    CompleteNow();
    QFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(file.errorString());
    QByteArray text;
    for (int row = 0; row < Count(); ++row)
        if (PSampleData sample = NodeSample(row))
            text += (sample->Path + sample->Name + QLatin1Char('.') + sample->Extension).toUtf8() + '\n';
    if (file.write(text) != text.size() || !file.flush())
        throw EInOutError(file.errorString());
}

QStringList TSampleListFrame::SelectedFileNames() const {
    QList<int> rows;
    for (const QModelIndex& index : vtSamples->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int row : rows)
        if (PSampleData sample = NodeSample(row))
            names.append(SampleFileName(*sample));
    return names;
}

// Files gone from disk stay behind with a word in the status bar, never a box:
// a modal window in the middle of the gesture would swallow the drag.
void TSampleListFrame::vtSamplesStartDrag() {
    const TDraggedFiles files = SplitDraggedFiles(SelectedFileNames());
    if (const QString missing = MissingFromDragText(files); !missing.isEmpty() && OnStatusMessage)
        OnStatusMessage(missing);
    if (files.Present.isEmpty())
        return;
    const QStringList handed = OnPrepareDragFiles ? OnPrepareDragFiles(files.Present) : files.Present;
    if (handed.isEmpty())
        return;
    auto* drag = new QDrag(vtSamples);
    drag->setMimeData(DragDataFor(handed));
    QList<TDragRow> rows;
    for (const QString& path : files.Present.mid(0, MaxDragPictureRows)) {
        const QFileInfo file(path);
        rows.append({FExtensionImageIndexCache->Icon(file.suffix()), file.completeBaseName()});
    }
    drag->setPixmap(DragPicture(rows, int(handed.size()), *vtSamples));
    drag->setHotSpot(QPoint(-12, -12)); // the picture beside the cursor, not under it
    if (drag->exec(Qt::CopyAction, Qt::CopyAction) != Qt::IgnoreAction)
        DropFileSourceDrop();
}

void TSampleListFrame::DropFileSourceDrop() {
    // The receiving program may want to open or move the file; let go of it.
    FAudio.Stop();
    FAudio.Close();
}

void TSampleListFrame::vtSamplesFocusChanged(const QModelIndex& ANode) {
    if (ANode.isValid() && FLastFocusedNode.isValid() && ANode.row() == FLastFocusedNode.row())
        return;
    FLastFocusedNode = ANode;
    if (!ANode.isValid() || !OnFocusChanged)
        return;
    if (PSampleData sample = NodeSample(ANode.row())) {
        const TSampleData copy = *sample; // the cache may reuse the record while the handler runs
        OnFocusChanged(copy);
    }
}

void TSampleListFrame::vtSamplesDblClick() {
    if (!OnDblClick)
        return;
    if (PSampleData sample = FocusedSample()) {
        const TSampleData copy = *sample;
        OnDblClick(copy);
    }
}

void TSampleListFrame::vtSamplesContextMenu(const QPoint& APos) {
    const QModelIndex index = vtSamples->indexAt(APos);
    if (index.isValid() && !vtSamples->selectionModel()->isRowSelected(index.row())) {
        // Right-click selects the row under the pointer.
        vtSamples->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    }
    if (FRowPopupMenu && !FIsMini)
        FRowPopupMenu->popup(vtSamples->viewport()->mapToGlobal(APos));
}

void TSampleListFrame::SetDriveStates(const TDriveStates* drives, const QColor& offlineColor) {
    FModel->SetDriveStates(drives, offlineColor);
}

void TSampleListFrame::DrivesChanged() {
    FModel->DrivesChanged();
}
