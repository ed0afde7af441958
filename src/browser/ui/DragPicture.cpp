#include "browser/ui/DragPicture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int Margin = 4;
constexpr int IconSize = 16;
constexpr int MaxNameWidth = 320;

} // namespace

// Sizes the picture from the widget's font: one line per shown row plus one for "+ N more", as
// wide as the widest name but capped at 320 pixels. It then paints a rounded, translucent
// highlight box with each row's icon and middle-elided name.
QPixmap DragPicture(const QList<TDragRow>& rows, int total, const QWidget& from) {
    const QFontMetrics metrics(from.font());
    const int shown = std::min<int>(int(rows.size()), MaxDragPictureRows);
    // total counts all dragged rows and can exceed rows; 12 dragged with 5 shown gives "+ 7 more",
    // while a total no larger than the rows shown adds no extra line.
    const QString more = total > shown ? QStringLiteral("+ %1 more").arg(total - shown) : QString();
    // Each line is as tall as the taller of the icon and the font, plus 2 pixels.
    const int rowHeight = std::max(IconSize, metrics.height()) + 2;
    int textWidth = more.isEmpty() ? 0 : metrics.horizontalAdvance(more);
    for (int row = 0; row < shown; ++row)
        textWidth = std::max(textWidth, std::min(MaxNameWidth, metrics.horizontalAdvance(rows[row].Name)));
    const int lines = shown + (more.isEmpty() ? 0 : 1);
    // The width is 4 + 16 + 4 for the margin and icon, the text width, then 4 for the right
    // margin, which is 28 plus the text width.
    const QSize size(2 * Margin + IconSize + Margin + textWidth, 2 * Margin + lines * rowHeight);

    const qreal ratio = from.devicePixelRatioF();
    // The pixmap is allocated in device pixels and tagged with the ratio, so painting happens in
    // logical units and stays sharp on high-density screens.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QPalette& palette = from.palette();
    QColor background = palette.color(QPalette::Highlight);
    background.setAlpha(210);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 4, 4);
    painter.setFont(from.font());
    painter.setPen(palette.color(QPalette::HighlightedText));
    const int textLeft = Margin + IconSize + Margin;
    for (int row = 0; row < lines; ++row) {
        const QRect line(Margin, Margin + row * rowHeight, size.width() - 2 * Margin, rowHeight);
        // The extra line has no icon, and the loop ends after it.
        if (row == shown) {
            painter.drawText(line.adjusted(textLeft - Margin, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             more);
            break;
        }
        rows[row].Icon.paint(&painter,
                             QRect(line.left(), line.top() + (rowHeight - IconSize) / 2, IconSize, IconSize));
        painter.drawText(line.adjusted(textLeft - Margin, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(rows[row].Name, Qt::ElideMiddle, textWidth));
    }
    return picture;
}
