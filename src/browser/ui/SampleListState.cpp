// The sample list's columns: sorting, the column chooser, the mode switch and
// the layout kept in the settings file.
#include "browser/ui/SampleListFrame.h"

#include "browser/SampleListColumns.h"
#include "browser/ui/SampleListView.h"
#include "core/RegIniFile.h"

#include <QHeaderView>
#include <QMenu>
#include <algorithm>

namespace {

// Every column setting lives in this one settings section.
const QString ColumnsSection = QStringLiteral("Columns2");

// Joins a key name and a column index, for example Key("Width", 3) gives "Width3".
QString Key(const char* AName, int AColumn) {
    return QLatin1String(AName) + QString::number(AColumn);
}

} // namespace

void TSampleListFrame::ApplySortIndicator() {
    // The blocker keeps this programmatic change from emitting the header's signals. Section -1
    // clears the arrow while a place supplies its own order.
    QHeaderView* header = vtSamples->header();
    const QSignalBlocker blocker(header);
    if (!FPlaceOrder.empty()) // no column's order is shown
        header->setSortIndicator(-1, Qt::AscendingOrder);
    else
        header->setSortIndicator(FSortColumn, FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TSampleListFrame::SetSortOrder(int AColumn, bool ADescending) {
    FSortColumn = AColumn;
    FSortDescending = ADescending;
    ApplySortIndicator();
}

// A click on the column already sorted flips its direction, and a click on another sortable column
// sorts it ascending. For example, clicking Size twice gives ascending and then descending. Every
// accepted click reloads the rows.
void TSampleListFrame::vtSamplesHeaderClick(int AColumn) {
    if (!IsSortableColumn(AColumn)) {
        ApplySortIndicator(); // the header moved its arrow to the column all the same
        return;
    }
    if (!FPlaceOrder.empty()) { // the place's own order gives way to the column's
        FPlaceOrder.clear();
        FSortColumn = AColumn;
        FSortDescending = false;
    } else if (AColumn == FSortColumn) {
        FSortDescending = !FSortDescending;
    } else {
        FSortColumn = AColumn;
        FSortDescending = false;
    }
    ApplySortIndicator();
    Load();
}

void TSampleListFrame::pmColumnsPopup() {
    // The menu is rebuilt on each opening, so the check marks match the header's current hidden
    // state.
    pmColumns->clear();
    for (int column = 0; column < SampleColumnCount; ++column) {
        const QString caption = QString::fromLatin1(SampleColumnInfo(column).Caption);
        QAction* item = pmColumns->addAction(caption);
        item->setCheckable(true);
        item->setChecked(!vtSamples->header()->isSectionHidden(column));
        // Name cannot be unchecked, just as LoadState never hides scName.
        item->setEnabled(caption != QLatin1String("Name"));
        item->setData(column);
        connect(item, &QAction::triggered, this, [this, column] { ToggleColumnVisible(column); });
    }
}

void TSampleListFrame::ToggleColumnVisible(int AColumn) {
    QHeaderView* header = vtSamples->header();
    header->setSectionHidden(AColumn, !header->isSectionHidden(AColumn));
}

// Bad values (a hand-edited or damaged settings file) fall back to the column's
// current state one key at a time, so one wrong number costs one setting.
void TSampleListFrame::LoadState() {
    const TRegIniFile& store = FStore;
    QHeaderView* header = vtSamples->header();
    std::vector<int> positions(SampleColumnCount);
    int unplaced = 0; // columns newer than the settings go after the ones they place, in design order
    for (int column = 0; column < SampleColumnCount; ++column)
        unplaced += store.ValueExists(ColumnsSection, Key("Position", column)) ? 0 : 1;
    // This is true only when the file places some columns but not all. With none placed or all
    // placed, each fallback is the header's own visual index. For example, with 20 columns and 2
    // missing from the file, the missing ones get fallbacks 18 and 19 in column order.
    const bool newerColumns = unplaced > 0 && unplaced < SampleColumnCount;
    int nextNewPosition = SampleColumnCount - unplaced;
    for (int column = 0; column < SampleColumnCount; ++column) {
        const bool placed = store.ValueExists(ColumnsSection, Key("Position", column));
        const int fallback = newerColumns && !placed ? nextNewPosition++ : header->visualIndex(column);
        // A read position is not range-checked here; ApplyColumnState discards the whole set
        // unless it is a permutation.
        positions[size_t(column)] = store.ReadInteger(ColumnsSection, Key("Position", column), fallback);
        const int width = store.ReadInteger(ColumnsSection, Key("Width", column), FWidths[size_t(column)]);
        const int minimum = column == scRating ? RatingColumnMinWidth : 1;
        // A width outside the column's minimum and 10000 is ignored, leaving both FWidths and the
        // section as they were. The rating column has its own larger minimum.
        if (width >= minimum && width <= 10000) {
            FWidths[size_t(column)] = width;
            header->resizeSection(column, width);
        }
        const bool visible =
            store.ReadBool(ColumnsSection, Key("Visible", column), !header->isSectionHidden(column));
        // scName stays visible whatever the file says.
        header->setSectionHidden(column, column != scName && !visible);
    }
    ApplyColumnState(positions);
    FSortColumn = store.ReadInteger(ColumnsSection, QStringLiteral("SortColumn"), 0);
    // Only a stored 1 means descending; any other number reads as ascending.
    FSortDescending = store.ReadInteger(ColumnsSection, QStringLiteral("SortDirection"), 0) == 1;
    ApplySortIndicator();
}

void TSampleListFrame::ApplyColumnState(const std::vector<int>& APositions) {
    // Positions are used only when they name every screen position once.
    std::vector<int> sorted = APositions;
    // Sorting then comparing with 0..n-1 checks that the positions form a permutation. For
    // example, {2,0,1} passes, while {0,0,1} fails and leaves the header order untouched.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < SampleColumnCount; ++i)
        if (sorted[size_t(i)] != i)
            return;
    QHeaderView* header = vtSamples->header();
    // Filling screen positions from left to right means each move shifts only sections not yet
    // placed. With {2,0,1}, column 1 moves to 0, column 2 to 1, and column 0 ends at 2.
    for (int position = 0; position < SampleColumnCount; ++position) {
        const int column =
            int(std::find(APositions.begin(), APositions.end(), position) - APositions.begin());
        header->moveSection(header->visualIndex(column), position);
    }
}

void TSampleListFrame::SaveState() {
    TRegIniFile& store = FStore;
    // Every write below goes through the batch and is committed once at the end.
    TRegIniFile::TBatch batch(store);
    const QHeaderView* header = vtSamples->header();
    for (int column = 0; column < SampleColumnCount; ++column) {
        // The visual index is stored, which is the same meaning LoadState hands to
        // ApplyColumnState.
        store.WriteInteger(ColumnsSection, Key("Position", column), header->visualIndex(column));
        store.WriteInteger(ColumnsSection, Key("Width", column), FWidths[size_t(column)]);
        store.WriteBool(ColumnsSection, Key("Visible", column), !header->isSectionHidden(column));
    }
    store.WriteInteger(ColumnsSection, QStringLiteral("SortColumn"), FSortColumn);
    store.WriteInteger(ColumnsSection, QStringLiteral("SortDirection"), FSortDescending ? 1 : 0);
    batch.Commit();
}

void TSampleListFrame::InitForFormMode(bool IsMini) {
    FIsMini = IsMini;
    QHeaderView* header = vtSamples->header();
    // Mini mode hides every column but column 0 and the rating column, shows rating at its minimum
    // width and lets Name stretch. The normal branch only makes Name resizable again and unhides
    // nothing.
    if (IsMini) {
        for (int column = 1; column < SampleColumnCount; ++column)
            header->setSectionHidden(column, true);
        header->setSectionHidden(scRating, false);
        header->resizeSection(scRating, RatingColumnMinWidth);
        header->setSectionResizeMode(scName, QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(scName, QHeaderView::Interactive);
    }
}
