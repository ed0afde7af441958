/*
 * Draws a horizontal bar split into captioned segments in proportion to a total, with a total
 * label to its right and a wrapping legend below. SetChart replaces all the state at once, and the
 * painting, layout, tooltip and accessible texts are all derived from it on demand. Whatever the
 * segments leave of the total forms the last part, the remainder, which fills the bar's
 * background. BarRect and LegendLayout serve both heightForWidth and paintEvent, and SegmentRects
 * serves both painting and hit testing.
 */
#include "widgets/CapacityBar.h"

#include "core/CRUtils.h"
#include "core/FormatText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <array>

namespace {

constexpr int BarHeight = 22;
constexpr int Gap = 8;
constexpr int SwatchSize = 12;
constexpr int LegendSpacing = 18;
constexpr int MinimumHeight = 80;

// Four colours of their own, then hues spread by the golden angle so that
// neighbours always differ.
QColor PaletteColor(int index) {
    static const std::array<QColor, 4> first = {QColor(0x3b, 0x82, 0xd6), QColor(0x4c, 0xaf, 0x6a),
                                                QColor(0xf0, 0x9a, 0x3e), QColor(0xd9, 0x4f, 0x5c)};
    if (index < int(first.size()))
        return first[size_t(index)];
    // For example, index 4 gives hue (548 + 250) % 360 = 78.
    return QColor::fromHsv((index * 137 + 250) % 360, 150, 205);
}

} // namespace

TCapacityBar::TCapacityBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CapacityBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(true);
}

void TCapacityBar::SetChart(const QList<TCapacitySegment>& segments, const QString& remainderCaption,
                            qint64 total) {
    FSegments = segments;
    FRemainderCaption = remainderCaption;
    FTotal = total;
    // The legend's height can change with the data, so the layout is asked to query it again.
    updateGeometry();
    update();
}

void TCapacityBar::Clear() {
    SetChart({}, {}, 0);
}

qint64 TCapacityBar::Remainder() const {
    // Never negative: segments that sum past the total give a remainder of 0.
    qint64 remainder = FTotal;
    for (const TCapacitySegment& segment : FSegments)
        remainder -= segment.Value;
    return qMax<qint64>(remainder, 0);
}

QString TCapacityBar::TotalText() const {
    return QStringLiteral("Total: ") + FormatText(QStringLiteral("%.0n samples"), {double(FTotal)});
}

QStringList TCapacityBar::LegendTexts() const {
    QStringList texts;
    for (const TCapacitySegment& segment : FSegments)
        texts.append(segment.Caption + QLatin1Char(' ') + IntegerToGroupedText(segment.Value));
    // The remainder gets an entry when it has a caption or is non-zero, the same rule ShareTexts
    // uses. This keeps legend, swatch and share indices aligned.
    if (!FRemainderCaption.isEmpty() || Remainder() > 0)
        texts.append(FRemainderCaption + QLatin1Char(' ') + IntegerToGroupedText(Remainder()));
    return texts;
}

QColor TCapacityBar::SegmentColor(int index) {
    return PaletteColor(index);
}

// The remainder is one of the values too (the last), not free space: it takes the next colour.
QColor TCapacityBar::RemainderColor() const {
    return SegmentColor(int(FSegments.size()));
}

QRect TCapacityBar::BarRect() const {
    const int totalWidth = fontMetrics().horizontalAdvance(TotalText());
    // The bar takes the width left after the total label and two gaps, and is at least 1 pixel
    // wide.
    return QRect(0, Gap, qMax(1, width() - totalWidth - 2 * Gap), BarHeight);
}

QList<QRect> TCapacityBar::SegmentRects() const {
    QList<QRect> rects;
    const QRect bar = BarRect();
    if (FTotal <= 0)
        return rects;
    // Edges come from the running sum, so rounding never accumulates and the multiplication stays
    // 64-bit. For example, width 300, total 3 and values 1, 1, 1 give offsets 0, 100, 200 and 300.
    qint64 before = 0;
    for (const TCapacitySegment& segment : FSegments) {
        const int left = bar.left() + int(bar.width() * before / FTotal);
        before += segment.Value;
        const int right = bar.left() + int(bar.width() * before / FTotal);
        rects.append(QRect(left, bar.top(), right - left, bar.height()));
    }
    return rects;
}

QList<TCapacityBar::TLegendItem> TCapacityBar::LegendLayout(int width) const {
    QList<TLegendItem> items;
    const QFontMetrics metrics = fontMetrics();
    const int rowHeight = qMax(SwatchSize, metrics.height()) + 4;
    int x = 0;
    int y = Gap + BarHeight + Gap;
    for (const QString& text : LegendTexts()) {
        const int itemWidth = SwatchSize + 6 + metrics.horizontalAdvance(text);
        // An item wraps only when it does not fit and is not first in its row, so an item wider
        // than the width still gets a row of its own.
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            y += rowHeight;
        }
        const QRect swatch(x, y + (rowHeight - SwatchSize) / 2, SwatchSize, SwatchSize);
        items.append({swatch, QRect(swatch.right() + 7, y, itemWidth - SwatchSize - 6, rowHeight)});
        x += itemWidth + LegendSpacing;
    }
    return items;
}

int TCapacityBar::heightForWidth(int width) const {
    const QList<TLegendItem> legend = LegendLayout(width);
    // Without a legend, the bar alone sets the height, and the result never drops below
    // MinimumHeight.
    const int bottom = legend.isEmpty() ? Gap + BarHeight : legend.last().Text.bottom();
    return qMax(MinimumHeight, bottom + Gap);
}

QSize TCapacityBar::sizeHint() const {
    // The height is computed for the current width, taking at least 400.
    return QSize(400, heightForWidth(qMax(width(), 400)));
}

QSize TCapacityBar::minimumSizeHint() const {
    return QSize(120, MinimumHeight);
}

void TCapacityBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bar = BarRect();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.save();
    painter.setClipPath(outline);
    // The bar is painted in the remainder colour first, then the segments over it, so the part
    // they leave uncovered shows as the remainder. All of this is clipped to the rounded outline.
    painter.fillRect(bar, RemainderColor());
    const QList<QRect> rects = SegmentRects();
    for (int i = 0; i < rects.size(); ++i)
        painter.fillRect(rects[i], SegmentColor(i));
    painter.restore();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawPath(outline);

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(bar.right() + Gap, bar.top(), width() - bar.right() - Gap, bar.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, TotalText());
    const QList<TLegendItem> legend = LegendLayout(width());
    const QStringList texts = LegendTexts();
    for (int i = 0; i < legend.size(); ++i) {
        painter.setPen(Qt::NoPen);
        // Entries past the last segment are the remainder entry.
        painter.setBrush(i < FSegments.size() ? SegmentColor(i) : RemainderColor());
        painter.drawRoundedRect(legend[i].Swatch, 2, 2);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(legend[i].Text, Qt::AlignVCenter | Qt::AlignLeft, texts[i]);
    }
}

int TCapacityBar::SegmentAt(const QPoint& position) const {
    const QList<QRect> rects = SegmentRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(position))
            return i;
    // A point inside the bar but outside every segment belongs to the remainder, whose index
    // follows the last segment. Outside the bar the result is -1.
    return BarRect().contains(position) ? int(rects.size()) : -1;
}

bool TCapacityBar::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = SegmentAt(help->pos());
    // Outside the bar, or with no total, any tooltip already showing is hidden.
    if (index < 0 || FTotal <= 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), ShareText(index));
    return true;
}

QString TCapacityBar::ShareText(int index) const {
    // For example, with a total of 1000 and one segment of 250, index 0 gives "caption: 250 (25.0
    // %)" and index 1 gives the remainder, 750 (75.0 %).
    const bool remainder = index >= FSegments.size();
    const QString caption = remainder ? FRemainderCaption : FSegments[index].Caption;
    const qint64 value = remainder ? Remainder() : FSegments[index].Value;
    return QStringLiteral("%1: %2 (%3 %)")
        .arg(caption, IntegerToGroupedText(value))
        .arg(FTotal > 0 ? 100.0 * double(value) / double(FTotal) : 0.0, 0, 'f', 1);
}

QStringList TCapacityBar::ShareTexts() const {
    QStringList texts;
    // The remainder counts as a part by the same rule LegendTexts uses.
    const int parts = int(FSegments.size()) + (!FRemainderCaption.isEmpty() || Remainder() > 0 ? 1 : 0);
    for (int index = 0; index < parts; ++index)
        texts.append(ShareText(index));
    return texts;
}
