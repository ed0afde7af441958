#pragma once

#include "preview/PreviewColors.h"

class QPalette;
class QString;

// The preview's colours in a palette: a tint of the window toward the
// highlight, with the window's text for outline and texts.
TPreviewColors PreviewColorsFor(const QPalette& palette);

// Those of the application's palette, for the panel's widgets.
TPreviewColors CurrentPreviewColors();

// The panel's bars and sliders in those colours.
QString PreviewStyleSheet(const TPreviewColors& colors);
