/*
 * Paints the preview colours' background and keeps two level bars, left over right, each given
 * half the frame's height on every resize; the setters pass a level to a bar only when it differs
 * from the one held.
 */
#include "preview/ui/VuFrame.h"

#include "preview/ui/LevelBar.h"
#include "preview/ui/PreviewPalette.h"

namespace {

TLevelBar* NewLevelBar(const char* name, QWidget* parent) {
    auto* bar = new TLevelBar(parent);
    bar->setObjectName(QLatin1String(name));
    // A value of FullScale fills the bar.
    bar->SetMaximum(TVuFrame::FullScale);
    return bar;
}

} // namespace

TVuFrame::TVuFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VuFrame"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CurrentPreviewColors().Background);
    setPalette(palette);
    lvlVuL = NewLevelBar("lvlVuL", this);
    lvlVuR = NewLevelBar("lvlVuR", this);
}

// The meter timer sets both levels every 30 ms; unchanged levels cost nothing.
void TVuFrame::SetLevelL(int Value) {
    if (Value == FLevelL)
        return;
    FLevelL = Value;
    lvlVuL->SetValue(Value);
}

void TVuFrame::SetLevelR(int Value) {
    if (Value == FLevelR)
        return;
    FLevelR = Value;
    lvlVuR->SetValue(Value);
}

void TVuFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A height of 40 gives h = 20: the left bar at y 2, height 18, and the right at y 21, height
    // 18.
    const int h = height() / 2;
    const int w = width();
    lvlVuL->setGeometry(2, 2, w - 4, h - 2);
    lvlVuR->setGeometry(2, h + 1, w - 4, h - 2);
}
