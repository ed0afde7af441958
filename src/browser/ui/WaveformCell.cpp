#include "browser/ui/WaveformCell.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double FullScale = 127.0;

struct TPeak {
    int Low = 127;
    int High = -127;
};

// The widest peak of the outline's columns that fall on pixel x of width.
TPeak PeakAt(const QByteArray& outline, int x, int width) {
    const int columns = int(outline.size() / 2);
    const int first = x * columns / width;
    const int last = std::max(first, (x + 1) * columns / width - 1);
    TPeak peak;
    for (int column = first; column <= last && column < columns; ++column) {
        peak.Low = std::min<int>(peak.Low, static_cast<signed char>(outline[2 * column]));
        peak.High = std::max<int>(peak.High, static_cast<signed char>(outline[2 * column + 1]));
    }
    return peak;
}

} // namespace

void PaintWaveformOutline(QPainter& painter, const QRect& rect, const QByteArray& outline,
                          const QColor& color) {
    if (outline.isEmpty() || outline.size() % 2 != 0 || rect.width() <= 0 || rect.height() <= 2)
        return;
    const double halfHeight = (rect.height() - 1) / 2.0;
    const double middle = rect.top() + halfHeight;
    painter.save();
    painter.setPen(color);
    for (int x = 0; x < rect.width(); ++x) {
        const TPeak peak = PeakAt(outline, x, rect.width());
        if (peak.High < peak.Low)
            continue;
        // At least one pixel, so that silence reads as a line.
        const int top = qRound(middle - peak.High / FullScale * halfHeight);
        const int bottom = std::max(top, qRound(middle - peak.Low / FullScale * halfHeight));
        painter.drawLine(rect.left() + x, top, rect.left() + x, bottom);
    }
    painter.restore();
}
