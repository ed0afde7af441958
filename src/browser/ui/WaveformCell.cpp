#include "browser/ui/WaveformCell.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double FullScale = 127.0;

struct TPeak {
    int Low = 127;
    int High = -127;
};

struct TColumnSpan {
    int First;
    int Last; // inclusive
};

// The outline's columns that fall on pixel x of width: at least one.
TColumnSpan ColumnsAt(int x, int width, int columns) {
    const int first = x * columns / width;
    return {first, std::min(columns - 1, std::max(first, (x + 1) * columns / width - 1))};
}

// The widest peak of the outline's columns that fall on pixel x of width.
TPeak PeakAt(const QByteArray& outline, int x, int width) {
    const TColumnSpan span = ColumnsAt(x, width, int(outline.size() / 2));
    TPeak peak;
    for (int column = span.First; column <= span.Last; ++column) {
        peak.Low = std::min<int>(peak.Low, static_cast<signed char>(outline[2 * column]));
        peak.High = std::max<int>(peak.High, static_cast<signed char>(outline[2 * column + 1]));
    }
    return peak;
}

// The average band balance of the columns that fall on pixel x; unknown when none is known.
TBandShares BandsAt(const QByteArray& bands, int x, int width) {
    const TColumnSpan span = ColumnsAt(x, width, int(bands.size()));
    TBandShares sum;
    int known = 0;
    for (int column = span.First; column <= span.Last; ++column) {
        const TBandShares shares = UnpackBandShares(bands[column]);
        if (!shares.Known)
            continue;
        sum.Low += shares.Low;
        sum.Mid += shares.Mid;
        sum.High += shares.High;
        ++known;
    }
    if (known == 0)
        return {};
    return {sum.Low / float(known), sum.Mid / float(known), sum.High / float(known), true};
}

} // namespace

void PaintWaveformOutline(QPainter& painter, const QRect& rect, const QByteArray& outline,
                          const TOutlineColors& colors) {
    if (outline.isEmpty() || outline.size() % 2 != 0 || rect.width() <= 0 || rect.height() <= 2)
        return;
    const double halfHeight = (rect.height() - 1) / 2.0;
    const double middle = rect.top() + halfHeight;
    const bool bySound = colors.Bands.size() * 2 == outline.size();
    painter.save();
    painter.setPen(colors.Plain);
    for (int x = 0; x < rect.width(); ++x) {
        const TPeak peak = PeakAt(outline, x, rect.width());
        if (peak.High < peak.Low)
            continue;
        if (bySound)
            painter.setPen(BandTint(colors.BandColors, BandsAt(colors.Bands, x, rect.width()), colors.Plain));
        // At least one pixel, so that silence reads as a line.
        const int top = qRound(middle - peak.High / FullScale * halfHeight);
        const int bottom = std::max(top, qRound(middle - peak.Low / FullScale * halfHeight));
        painter.drawLine(rect.left() + x, top, rect.left() + x, bottom);
    }
    painter.restore();
}
