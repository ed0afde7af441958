#pragma once

#include "analysis/SoundBands.h"

#include <QColor>

// The colours of a sound's lows, mids and highs in a waveform, each readable
// over the background it is drawn on (PreviewPalette derives them).
struct TBandColors {
    QColor Low;
    QColor Mid;
    QColor High;
};

// The colour of a stretch of sound with this balance: the bands' colours
// blended, the stronger bands counting more, so that a kick reads as the lows'
// colour and a hat as the highs' even with some of the other bands in them.
// Plain when the balance is not known (silence).
QColor BandTint(const TBandColors& colors, const TBandShares& shares, const QColor& plain);
