/*
 * Wraps Fusion in a proxy style that draws an extra outline on check boxes and radio buttons when
 * the palette's Base is darker than its Text, so their edges stay visible on dark schemes.
 * InstallOverFusion swaps the application style only while Fusion is the current one.
 */
#include "widgets/ReadableIndicatorStyle.h"

#include "widgets/PaletteColors.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

void TReadableIndicatorStyle::InstallOverFusion() {
    const QString name = QApplication::style()->name();
    if (name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new TReadableIndicatorStyle(QStyleFactory::create(name)));
}

QColor TReadableIndicatorStyle::OutlineFor(const QPalette& palette) {
    const QColor box = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // An invalid colour means no extra outline, so light bases keep Fusion's drawing as it is.
    if (box.lightness() >= text.lightness())
        return {};
    return Mix(box, text, 0.5);
}

void TReadableIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                            QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;
    const QColor outline = OutlineFor(option->palette);
    if (!outline.isValid() || (option->state & State_HasFocus && option->state & State_KeyboardFocusChange))
        return; // the focus outline is Fusion's highlight, readable already
    // save and restore keep the pen, brush and antialiasing set here from leaking into later
    // painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    // Over Fusion's own outline, in its geometry.
    const QRect& rect = option->rect;
    if (element == PE_IndicatorCheckBox) {
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        // The radius rounds an odd width down and an even one up: width 13 gives 13 / 2 - 1 = 5.5,
        // width 14 gives 15 / 2 - 1 = 6.5.
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(QPointF(rect.center() + QPoint(1, 1)), radius, radius);
    }
    painter->restore();
}
