#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

struct TCapacitySegment {
    QString Caption;
    qint64 Value = 0;
};

// A horizontal bar divided into coloured segments, with a legend of captions and
// values under it and the total at its right; the part of the total the
// segments leave is the remainder, drawn in the next colour under its own caption.
// Hovering a segment tells its share.
class TCapacityBar : public QWidget {
    Q_OBJECT
public:
    explicit TCapacityBar(QWidget* parent = nullptr);

    void SetChart(const QList<TCapacitySegment>& segments, const QString& remainderCaption, qint64 total);
    void Clear();

    const QList<TCapacitySegment>& Segments() const { return FSegments; }
    const QString& RemainderCaption() const { return FRemainderCaption; }
    qint64 Total() const { return FTotal; }
    qint64 Remainder() const;
    // The text at the bar's right: "Total" and the count of samples.
    QString TotalText() const;
    // Each legend entry's text, segments first, then the remainder.
    QStringList LegendTexts() const;
    // Each part with its value and share of the total ("Kick: 1,200 (12.0 %)"), as
    // hovering tells it and a screen reader reads it.
    QStringList ShareTexts() const;
    static QColor SegmentColor(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TLegendItem {
        QRect Swatch;
        QRect Text;
    };
    QRect BarRect() const;
    QList<QRect> SegmentRects() const;
    // The legend laid out in rows under the bar for the given width.
    QList<TLegendItem> LegendLayout(int width) const;
    QColor RemainderColor() const;
    int SegmentAt(const QPoint& position) const;
    QString ShareText(int index) const;

    QList<TCapacitySegment> FSegments;
    QString FRemainderCaption;
    qint64 FTotal = 0;
};
