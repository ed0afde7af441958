#pragma once

#include "widgets/PaletteColors.h"
#include "widgets/ReadableIndicatorStyle.h"

#include <QApplication>
#include <QPalette>

// The screenshot tools show the windows in the desktop's own colours, or in a
// dark scheme when CRATEON_SHOT_SCHEME=dark (for checking that every colour
// follows the palette), with the program's own style.
inline void ApplyShotScheme() {
    TReadableIndicatorStyle::InstallOverFusion(); // where the program's application has not already
    if (qEnvironmentVariable("CRATEON_SHOT_SCHEME") == QLatin1String("dark"))
        QApplication::setPalette(DarkPalette());
}
