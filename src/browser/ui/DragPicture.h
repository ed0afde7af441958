#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

class QWidget;

struct TDragRow {
    QIcon Icon;
    QString Name;
};

// The picture under the cursor while samples are dragged out: the first rows
// (icon and name, up to MaxDragPictureRows), then "+ N more" for the rest, in the
// palette and font of the widget dragged from.
inline constexpr int MaxDragPictureRows = 5;
QPixmap DragPicture(const QList<TDragRow>& rows, int total, const QWidget& from);
