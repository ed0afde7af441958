#pragma once

#include "preview/BandColors.h"

#include <QColor>

// The colours of the preview panel, its waveform and its meters. The panel
// derives them from the palette (PreviewPalette); the waveform worker draws
// with a copy.
struct TPreviewColors {
    QColor Background;
    QColor Accent;     // centre line, unlit segments, bars
    QColor Foreground; // outline, lit segments, texts
    QColor PlaybackLine;
    TBandColors Bands; // the outline coloured by sound
};
