/*
 * Paints a segmented level bar and keeps Value clamped to 0..Maximum, repainting only when the
 * clamped value changes.
 */
#include "preview/ui/LevelBar.h"

#include "preview/ui/PreviewPalette.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int SegmentWidth = 2;
constexpr int SegmentGap = 1;

} // namespace

TLevelBar::TLevelBar(QWidget* parent) : QWidget(parent), FColors(CurrentPreviewColors()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLevelBar::SetMaximum(int Value) {
    FMaximum = std::max(Value, 1);
    update();
}

void TLevelBar::SetValue(int Value) {
    Value = std::clamp(Value, 0, FMaximum);
    if (Value == FValue)
        return;
    FValue = Value;
    update();
}

void TLevelBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FColors.Background);
    const int pitch = SegmentWidth + SegmentGap;
    const int segments = (width() + SegmentGap) / pitch;
    // Segments are 3 pixels apart, so a 100-pixel bar fits (100 + 1) / 3 = 33 of them, and value
    // 50 of 100 lights 33 × 50 / 100 = 16. The 64-bit product cannot overflow.
    const int lit = int(qint64(segments) * FValue / FMaximum);
    for (int i = 0; i < segments; ++i)
        painter.fillRect(i * pitch, 0, SegmentWidth, height(), i < lit ? FColors.Foreground : FColors.Accent);
}
