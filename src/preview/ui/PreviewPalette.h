#pragma once

#include "preview/PreviewColors.h"

class QByteArray;
class QPalette;
class QString;

// The preview's colours in a palette: a tint of the window toward the
// highlight, with the window's text for outline and texts.
TPreviewColors PreviewColorsFor(const QPalette& palette);

// The bands' colours over background: red lows, amber mids and blue highs
// (told apart with the commoner colour blindnesses too), darkened over a light
// background and lightened over a dark one until they stand out from it as
// clearly as a chart's marks should.
TBandColors BandColorsOver(const QColor& background);

// Those of the application's palette, for the panel's widgets.
TPreviewColors CurrentPreviewColors();

// The panel's bars and sliders in those colours.
QString PreviewStyleSheet(const TPreviewColors& colors);

// A picture of the panel (an SVG drawn in the light scheme's background, accent
// and foreground: #DCE2EA, #B3B9D9, #2B3151) in these colours instead.
QByteArray InPreviewColors(QByteArray svg, const TPreviewColors& colors);
