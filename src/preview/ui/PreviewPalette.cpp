/*
 * Derives the preview's colours from a Qt palette and puts them to use. PreviewColorsFor mixes a
 * background, an accent and a foreground from the window, highlight and text colours, and then
 * picks the band colours against that same background. PreviewStyleSheet writes these colours into
 * the panel's style sheet, and InPreviewColors repaints SVG pictures by swapping their design
 * colours for them.
 */
#include "preview/ui/PreviewPalette.h"

#include "widgets/PaletteColors.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <utility>

namespace {

// Non-text marks want a contrast of 3 or more with what they are drawn on.
constexpr double MarkContrast = 3.0;

// Tries the colour mixed toward white over a dark background, or toward black over a light one, at
// weights 0, 0.05 … 0.95, and returns the first that reaches MarkContrast. Step 0 is the colour
// itself, so a colour that already stands out comes back unchanged. If no step is enough, pure
// white or black is returned.
QColor ReadableOver(const QColor& color, const QColor& background) {
    const QColor toward = background.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 0; step < 20; ++step) {
        const QColor candidate = Mix(color, toward, step / 20.0);
        if (ContrastRatio(candidate, background) >= MarkContrast)
            return candidate;
    }
    return toward;
}

} // namespace

TBandColors BandColorsOver(const QColor& background) {
    return {ReadableOver(QColor(0xE8, 0x29, 0x4C), background),
            ReadableOver(QColor(0xF2, 0xA9, 0x00), background),
            ReadableOver(QColor(0x1E, 0x9B, 0xF0), background)};
}

TPreviewColors PreviewColorsFor(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor text = palette.color(QPalette::WindowText);
    // The playback line is a signal: red in every scheme, darker or lighter to stand out.
    const QColor background = Mix(window, highlight, 0.12);
    return {background, Mix(window, highlight, 0.4), Mix(text, highlight, 0.2),
            Mix(QColor(0xFF, 0x00, 0x00), text, 0.3), BandColorsOver(background)};
}

TPreviewColors CurrentPreviewColors() {
    return PreviewColorsFor(QGuiApplication::palette());
}

// The bars: accent gutter with a bevel in the text's colour, an outlined accent box as thumb.
QString PreviewStyleSheet(const TPreviewColors& colors) {
    // Placeholders: %1 is the background, %2 the accent and %3 the foreground. The selectors match
    // widgets by object name, so renaming a panel's object breaks its styling.
    return QStringLiteral("#pnlWaveformHeader { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %1, stop:1 %2); border-bottom: 1px solid %2; }"
                          "#pnlInfo { border-top: 1px solid %2; }"
                          "#pnlVolume { border-left: 1px solid %2; }"
                          "QSlider::groove:horizontal { height: 4px; background: %2; border: 1px solid %3; }"
                          "QSlider::groove:vertical { width: 4px; background: %2; border: 1px solid %3; }"
                          "QSlider::handle:horizontal { width: 8px; margin: -5px 0; background: %2;"
                          " border: 1px solid %3; }"
                          "QSlider::handle:vertical { height: 8px; margin: 0 -5px; background: %2;"
                          " border: 1px solid %3; }"
                          "QProgressBar { background: %1; border: 1px solid %3; }"
                          "QProgressBar::chunk { background: %2; }")
        .arg(colors.Background.name(), colors.Accent.name(), colors.Foreground.name());
}

QByteArray InPreviewColors(QByteArray svg, const TPreviewColors& colors) {
    const std::pair<const char*, QColor> drawn[] = {
        {"#DCE2EA", colors.Background}, {"#B3B9D9", colors.Accent}, {"#2B3151", colors.Foreground}};
    // QByteArray::replace matches case-sensitively and QColor::name() writes lowercase, so a
    // colour already substituted is never caught again by a later uppercase design colour.
    for (const auto& [design, now] : drawn)
        svg.replace(design, now.name().toLatin1());
    return svg;
}
