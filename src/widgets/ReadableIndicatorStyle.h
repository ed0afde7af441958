#pragma once

#include <QProxyStyle>

class QPalette;

// Fusion outlines a check box with a shade of the window colour, which in a dark
// colour scheme is as dark as the box itself: an unchecked box (the duplicates
// window's keep marks, the options of every dialog) disappears. This style draws
// Fusion's indicators and, in a dark scheme, outlines them in a colour that
// stands out from the box. Any other style is left as it is.
class TReadableIndicatorStyle : public QProxyStyle {
public:
    // Wraps the application's style when it is Fusion.
    static void InstallOverFusion();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // The outline an indicator gets in this palette; invalid where Fusion's own reads well.
    static QColor OutlineFor(const QPalette& palette);

private:
    using QProxyStyle::QProxyStyle;
};
