/*
 * Derives view and header colours by blending palette roles with Mix, measures readability with
 * the WCAG luminance contrast ratio, and builds a fixed dark palette.
 */
#include "widgets/PaletteColors.h"

#include <QPalette>
#include <QString>
#include <cmath>

namespace {

// Relative luminance as the web's contrast rules define it.
double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        // Channels come in as sRGB from 0 to 1; below the threshold the curve is linear, above it
        // a power curve.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

QColor Mix(const QColor& from, const QColor& to, qreal share) {
    // Each channel is interpolated and rounded: from 0 toward 255 at share 0.08 gives qRound(20.4)
    // = 20. Alpha is not blended, so the result is opaque.
    const auto channel = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    // The 0.05 added to both keeps black on black from dividing by zero; black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21, the top of the range.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ListBandColor(const QPalette& palette) {
    return Mix(palette.color(QPalette::Base), palette.color(QPalette::Highlight), 0.08);
}

QColor GridLineColor(const QPalette& palette) {
    return Mix(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.15);
}

THeaderColors HeaderColors(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    // In the order Top, Bottom, Border: the top goes halfway to Base, the bottom slightly toward
    // Highlight, the border 30 % toward WindowText.
    return {Mix(window, palette.color(QPalette::Base), 0.5), Mix(window, highlight, 0.12),
            Mix(window, palette.color(QPalette::WindowText), 0.3)};
}

QString HeaderStyleSheet(const QString& objectName, const QPalette& palette) {
    const THeaderColors colours = HeaderColors(palette);
    return QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);"
                          " border: 1px solid %4; }")
        .arg(objectName, colours.Top.name(), colours.Bottom.name(), colours.Border.name());
}

QColor InactiveSelectionColor(const QPalette& palette) {
    return Mix(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.25);
}

QPalette DarkPalette() {
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xEE, 0xEE, 0xEE);
    // QPalette's nine-colour constructor takes window text, button, light, dark, mid, text, bright
    // text, base and window, in that order.
    QPalette palette(text, window, QColor(0x50, 0x50, 0x50), QColor(0x1E, 0x1E, 0x1E),
                     QColor(0x2A, 0x2A, 0x2A), text, Qt::white, QColor(0x26, 0x26, 0x26), window);
    palette.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x5A, 0xA9, 0xF0));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    // Only the disabled group of these three text roles is greyed; every other role keeps its
    // colour when disabled.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return palette;
}
