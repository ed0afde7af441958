/*
 * Implements the sample list's tree view and its cell delegate. The view paints over Qt's default
 * drawing: it draws a vertical line at each visible column's right edge and, when there are no
 * rows, the empty text. It hands drags to OnStartDrag instead of starting Qt's own, and marks
 * focus-in handling with FPickingCurrent. The delegate paints the standard cell, then asks the
 * model for RatingRole and ThumbnailRole, which are answered only in their own columns, so a
 * picture appears only where a valid variant comes back.
 */
#include "browser/ui/SampleListView.h"

#include "browser/ui/SampleListModel.h"
#include "browser/ui/WaveformCell.h"
#include "preview/ui/PreviewPalette.h"
#include "widgets/PaletteColors.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <algorithm>

void TSampleTreeView::startDrag(Qt::DropActions) {
    // Only the left button drags files; a right-button drag is a stray gesture.
    if ((QApplication::mouseButtons() & Qt::LeftButton) && OnStartDrag)
        OnStartDrag();
}

void TSampleTreeView::focusInEvent(QFocusEvent* event) {
    // The flag is set only while the base handler runs, which is where the view may choose a
    // current index. Slots reached synchronously from there see PicksCurrentOnItsOwn as true.
    FPickingCurrent = true;
    QTreeView::focusInEvent(event);
    FPickingCurrent = false;
}

void TSampleTreeView::SetEmptyText(const QString& text) {
    FEmptyText = text;
    viewport()->update();
}

void TSampleTreeView::paintEvent(QPaintEvent* event) {
    // The base painting runs first, so the lines and the empty text lie over the rows.
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    PaintColumnLines(painter);
    if (model() && model()->rowCount() == 0 && !FEmptyText.isEmpty()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         FEmptyText);
    }
}

// From the top of the view to its bottom, below the last row too.
void TSampleTreeView::PaintColumnLines(QPainter& painter) const {
    if (!model() || model()->rowCount() == 0)
        return;
    painter.setPen(GridLineColor(palette()));
    const QHeaderView* columns = header();
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int section = columns->logicalIndex(visual);
        if (columns->isSectionHidden(section))
            continue;
        // The line sits on the section's last pixel: a section at 100 with width 80 gets x = 179.
        // sectionViewportPosition already allows for horizontal scrolling.
        const int x = columns->sectionViewportPosition(section) + columns->sectionSize(section) - 1;
        painter.drawLine(x, 0, x, viewport()->height());
    }
}

QPixmap TSampleListDelegate::RatingPicture(int ARating) {
    // One pixmap per rating 0 to 5 is made on first use and shared by every delegate. Out-of-range
    // ratings clamp, so 7 draws the five-star picture.
    static QPixmap pictures[6];
    const int rating = std::clamp(ARating, 0, 5);
    if (pictures[rating].isNull())
        pictures[rating] = QIcon(QStringLiteral(":/images/ratings/rating%1.svg").arg(rating)).pixmap(80, 16);
    return pictures[rating];
}

void TSampleListDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                const QModelIndex& AIndex) const {
    QStyleOptionViewItem option(AOption);
    option.state &= ~QStyle::State_HasFocus; // rows show selection, never a focus rectangle
    QStyledItemDelegate::paint(APainter, option, AIndex);
    const QVariant rating = AIndex.data(TSampleListModel::RatingRole);
    if (rating.isValid())
        APainter->drawPixmap(AOption.rect.topLeft() + QPoint(5, 3), RatingPicture(rating.toInt()));
    const QVariant outline = AIndex.data(TSampleListModel::ThumbnailRole);
    if (outline.isValid()) {
        // A selected row keeps one colour: the bands' would not all read over the highlight.
        const bool selected = AOption.state & QStyle::State_Selected;
        const QPalette& palette = AOption.palette;
        const QColor base = palette.color(QPalette::Base);
        const QColor color = selected ? palette.color(QPalette::HighlightedText)
                                      : Mix(palette.color(QPalette::Text), base, 0.3);
        // The bands are fetched only when they will be drawn.
        const QByteArray bands = BySound && !selected
                                     ? AIndex.data(TSampleListModel::ThumbnailBandsRole).toByteArray()
                                     : QByteArray();
        PaintWaveformOutline(*APainter, AOption.rect.adjusted(3, 2, -3, -2), outline.toByteArray(),
                             {color, bands, BandColorsFor(base)});
    }
}

const TBandColors& TSampleListDelegate::BandColorsFor(const QColor& base) const {
    // Recomputed only when the base colour changes, so painting many rows costs one BandColorsOver
    // call per palette change. The cache is mutable because paint is const.
    if (base != FBandBase) {
        FBandBase = base;
        FBandColors = BandColorsOver(base);
    }
    return FBandColors;
}

QSize TSampleListDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const {
    // The width comes from the style, and every row is a fixed 20 pixels high.
    return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), 20);
}
