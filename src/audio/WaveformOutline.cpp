#include "audio/WaveformOutline.h"

#include "audio/PreviewColors.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

TWaveformOutline::TWaveformOutline(int Width, int Height, int64_t Frames)
    : FWidth(Width), FCentre(Height / 2), FScale(Height / 2 - 3), FLast(Frames - 1) {
    if (HasOutline()) {
        FStep = double(Width - 1) / double(FLast);
        FMarkers = FStep >= 4.0;
    }
}

int TWaveformOutline::Y(float V) const {
    // A broken float file may hold NaN or huge values; they are drawn at the
    // centre or just beyond the picture instead of overflowing the coordinates.
    const double v = std::isnan(V) ? 0.0 : std::clamp(double(V), -100.0, 100.0);
    return int(std::lrint(FCentre - FScale * v));
}

void TWaveformOutline::Start(float First) {
    FHi = FLo = First;
}

void TWaveformOutline::Add(float V) {
    FX += FStep;
    if (FX <= FColumn) {
        if (V > FHi)
            FHi = V;
        else if (V < FLo)
            FLo = V;
        return;
    }
    CompleteColumn();
    FHi = FLo = V;
}

void TWaveformOutline::CompleteColumn() {
    if (FColumn == 1) {
        FPrevHi = QPoint(0, Y(FHi));
        FPrevLo = QPoint(0, Y(FLo));
        FPath.append(QPoint(0, (FPrevHi.y() + FPrevLo.y()) / 2));
    }
    FColumn = int(std::ceil(FX));
    const QPoint a(FColumn - 1, Y(FHi));
    const QPoint b(FColumn - 1, Y(FLo));
    // Reach first the extreme nearer to the previous column's middle, so that the
    // path never doubles back across the column.
    const int mid = (FPrevHi.y() + FPrevLo.y()) / 2;
    if (std::abs(a.y() - mid) < std::abs(b.y() - mid)) {
        LineTo(a);
        if (b.y() != a.y())
            LineTo(b);
    } else {
        LineTo(b);
        if (FMarkers)
            FMarkerSquares.append(QRect(QPoint(b.x() - 2, b.y() - 2), QPoint(b.x() + 1, b.y() + 1)));
        if (b.y() != a.y())
            LineTo(a);
    }
    FPrevHi = a;
    FPrevLo = b;
}

void TWaveformOutline::LineTo(const QPoint& Point) {
    FPath.append(Point);
}

void TWaveformOutline::Draw(QPainter& Painter) const {
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(PreviewColors::Accent, 1));
    Painter.drawLine(0, FCentre, FWidth, FCentre);
    Painter.setPen(QPen(PreviewColors::Dark, 1));
    if (FPath.size() > 1)
        Painter.drawPolyline(FPath);
    for (const QRect& square : FMarkerSquares)
        Painter.fillRect(square, PreviewColors::Dark);
}
