#pragma once

#include "preview/BandColors.h"

#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

// The flat tree view of the sample list. It starts its own drags so that the
// list decides what is dragged and learns whether a drop was made; it draws the
// column lines down to the bottom of the view, and a short message in the
// middle when there is no row to show.
class TSampleTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

    // Called when a drag may start; the left button is held and a row selected.
    std::function<void()> OnStartDrag;

    // True while the view gives itself a current row because it got the focus
    // without one (after a reload, when the window is activated again): that row
    // is the view's pick, not the user's.
    bool PicksCurrentOnItsOwn() const { return FPickingCurrent; }

    // Shown centred while the list is empty.
    void SetEmptyText(const QString& text);
    const QString& EmptyText() const { return FEmptyText; }

protected:
    void startDrag(Qt::DropActions ASupportedActions) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void PaintColumnLines(QPainter& painter) const;

    QString FEmptyText = QStringLiteral("No samples here");
    bool FPickingCurrent = false;
};

// Draws the sample list's cells: rows 20 pixels high, the rating picture in
// the rating column and the stored outline in the waveform column, coloured by
// sound where its bands are stored and BySound is set.
class TSampleListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

    // The picture of zero to five gold stars, 80 by 16 pixels.
    static QPixmap RatingPicture(int ARating);

    bool BySound = true;

private:
    // The bands' colours over the list's background, made again when it changes.
    const TBandColors& BandColorsFor(const QColor& base) const;

    mutable QColor FBandBase;
    mutable TBandColors FBandColors;
};
