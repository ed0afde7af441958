#pragma once

#include "db/SampleCache.h"
#include "db/TextSearch.h"

#include <QPersistentModelIndex>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QMenu;
class QTimer;
class QMimeData;
class TAudioEngine;
class TExtensionIconCache;
class TRegIniFile;
class TSampleListModel;

// What the user has chosen in the list, by sample.
struct TListSelection {
    qint64 FocusedID = -1;
    std::vector<qint64> SelectedIDs;
    int Scrolled = 0;
};
class TDriveStates;
class QColor;
class TSampleTreeView;
class TSampleListDelegate;
class TSamplesDatabase;
class TSmartGroup;
struct TSampleListRequest;

// The sample list: the samples a navigator filter selects, one row per sample in
// fifteen columns, sorted by the query. It reports the focused sample and double
// clicks, drags the selected files out, exports the file names, offers a column
// chooser and keeps the column layout and sort order in the settings file.
class TSampleListFrame : public QWidget {
    Q_OBJECT
public:
    using TFocusChangedEvent = std::function<void(const TSampleData& SampleData)>;

    TSampleListFrame(TSamplesDatabase& db, TAudioEngine& audio, TRegIniFile& store, QWidget* owner = nullptr);
    ~TSampleListFrame() override;

    // The filter for the next loads; none lists every sample. The list keeps its
    // own copy of the condition, so the group may go away before the next load.
    void SetSmartGroup(const TSmartGroup* ASmartGroup);
    // A condition on SampleView for the next loads, as a node without rules has it,
    // and the order of its samples (nearest first) until a column header is
    // clicked; an empty order lists them by the sort column.
    void SetSampleFilter(const QString& whereClause, std::vector<qint64> order = {});
    void Load();
    // False while a large library's list shows its first screenful and the rest is on its way.
    bool IsComplete() const { return FComplete; }
    // Up to how many samples a library is listed whole at its first load, and how
    // long each slice of reading a larger one's keys takes; tests set them to see
    // the first screenful, or a whole list at once.
    void SetListingLimits(qint64 wholeAtOnceSamples, std::chrono::milliseconds slice) {
        FWholeAtOnceSamples = wholeAtOnceSamples;
        FListingSliceBudget = slice;
    }
    void Repaint();
    // The waveform column's outlines coloured by sound, where their bands are stored, or plain.
    void SetWaveformsBySound(bool on);
    // Runs the list's query again, keeping the selection, the focused sample and
    // the scroll position: samples the background analysis just stored may now
    // belong to the list, or sort elsewhere in it. A list still being read is left
    // to finish.
    void Refresh();
    // The selected and focused samples and the scroll position, to be found
    // again once the list was made anew (a navigator reloaded under it).
    TListSelection CurrentSelection() const;
    void ApplySelection(TListSelection kept);
    // Whether the list's filter or order reads what the background analysis stores.
    bool ReadsContentAnalysis() const;
    // The background analysis stored results: the rows show them at once, and a
    // list that selects or sorts by them is refreshed, at most every 1.5 seconds.
    void NoteAnalysisStored();
    int Count() const;
    int SelectedCount() const;
    PSampleData FocusedSample() const;
    // Samples on drives that are not connected are drawn in offlineColor.
    void SetDriveStates(const TDriveStates* drives, const QColor& offlineColor);
    void DrivesChanged();
    bool IsSampleFocused() const;
    qint64 GetFirstSelectedID();
    qint64 GetNextSelectedID();
    void SelectByID(qint64 AID);
    void ExportFilenames(const QString& AFilename);
    void LoadState();
    void SaveState();
    void InitForFormMode(bool IsMini);
    // The row pop-up menu of full mode; the main window owns it.
    void SetRowPopupMenu(QMenu* AMenu) { FRowPopupMenu = AMenu; }

    int SortColumn() const { return FSortColumn; }
    // Sorts the next loads by the column, as header clicks do.
    void SetSortOrder(int AColumn, bool ADescending);
    bool SortDescending() const { return FSortDescending; }
    // The statement the next load runs.
    QString SelectSQL() const;

    // The full file names of the selected rows in display order, as dragged out.
    QStringList SelectedFileNames() const;
    // Runs after files were dropped somewhere: the engine lets go of the file.
    void DropFileSourceDrop();

    void pmColumnsPopup();
    QMenu* ColumnsMenu() const { return pmColumns; }
    TSampleTreeView* List() const { return vtSamples; }
    TExtensionIconCache& IconCache() const { return *FExtensionImageIndexCache; }

    TFocusChangedEvent OnFocusChanged;
    TFocusChangedEvent OnDblClick;
    // A passing word for the status bar (a drag that left missing files behind).
    std::function<void(const QString&)> OnStatusMessage;
    // The files a drag hands over in place of those found on disk (REX loops as WAV);
    // none leaves them as they are.
    std::function<QStringList(const QStringList&)> OnPrepareDragFiles;

protected:
    // A hidden list stops reading keys: the info panel's chart count, which takes
    // the library's connection for its whole step, must not hold up the window.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSamplesDatabase& FDB;
    TAudioEngine& FAudio;
    TRegIniFile& FStore;
    void CreateControls();
    TSampleListRequest Request() const;
    // ids in the place's own order when it has one (ids it does not name last).
    std::vector<qint64> InPlaceOrder(std::vector<qint64> ids) const;
    void ReadKeysAfterPaint();
    void ContinueListing();
    void CompleteListing();
    void CompleteNow();
    PSampleData NodeSample(int ARow) const;
    void SelectNode(int ARow);
    void ApplyColumnState(const std::vector<int>& APositions);
    void ToggleColumnVisible(int AColumn);
    void ApplySortIndicator();

    void vtSamplesFocusChanged(const QModelIndex& ANode);
    void vtSamplesDblClick();
    void vtSamplesHeaderClick(int AColumn);
    void vtSamplesStartDrag();
    void vtSamplesContextMenu(const QPoint& APos);

    std::unique_ptr<TExtensionIconCache> FExtensionImageIndexCache;
    TSampleListModel* FModel = nullptr;
    QFrame* pnlSamplesContainer = nullptr;
    TSampleTreeView* vtSamples = nullptr;
    TSampleListDelegate* FDelegate = nullptr;
    QMenu* pmColumns = nullptr;
    QMenu* FRowPopupMenu = nullptr;
    QString FWhereClause;
    bool FFilterReadsAnalysis = false;
    std::optional<TTextSearch> FSearch; // set when the filter only looks for a text
    std::vector<qint64> FPlaceOrder;    // the place's own order, shown instead of the sort column's
    int FSortColumn = 0;
    bool FSortDescending = false;
    QPersistentModelIndex FLastFocusedNode;
    std::vector<int> FSelectedRows; // the selection walk, in display order
    size_t FGetNextSelectedNode = 0;
    bool FIsMini = false;
    bool FComplete = true;
    QTimer* FListingRest = nullptr;     // reads the keys between events until the list is whole
    QTimer* FAnalysisRefresh = nullptr; // gathers the analysis's commits into one refresh
    bool FListingAfterPaint = false;    // the reading waits for the list to be painted
    // Keys of this many samples are read in about the time a first screenful takes.
    qint64 FWholeAtOnceSamples = 10000;
    // A slice of key reading between events: short enough that the window keeps
    // its frame rate while a million keys are read again.
    std::chrono::milliseconds FListingSliceBudget{10};
    static constexpr int FirstScreenfulRows = 200;
    std::vector<int> FWidths; // a hidden column's header answers 0 for its width
};
