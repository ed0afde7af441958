#include "browser/ui/SampleListView.h"

#include "browser/ui/SampleListModel.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <algorithm>

void TSampleTreeView::startDrag(Qt::DropActions) {
    // Only the left button drags files; a right-button drag is a stray gesture.
    if ((QApplication::mouseButtons() & Qt::LeftButton) && OnStartDrag)
        OnStartDrag();
}

QPixmap TSampleListDelegate::RatingPicture(int ARating) {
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
    APainter->save();
    APainter->setPen(QColor(0xD9, 0xD9, 0xDA));
    APainter->drawLine(AOption.rect.topRight(), AOption.rect.bottomRight());
    APainter->restore();
}

QSize TSampleListDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const {
    return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), 20);
}
