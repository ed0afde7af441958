#pragma once

#include "preview/BandColors.h"

#include <QByteArray>
#include <QColor>
#include <QRect>

class QPainter;

// How an outline is coloured: Plain, or by sound where Bands holds one band
// balance (PackBandShares) for each of the outline's columns.
struct TOutlineColors {
    QColor Plain;
    QByteArray Bands;
    TBandColors BandColors;
};

// Draws a stored waveform outline (pairs of signed bytes, lowest then highest
// sample of each stretch of time) across the rectangle: one vertical line per
// pixel column, from the lowest to the highest value its stretches reach, in
// the tint of their average band balance. An outline of odd length or none
// draws nothing; bands of another length draw it plain; nothing is ever decoded here.
void PaintWaveformOutline(QPainter& painter, const QRect& rect, const QByteArray& outline,
                          const TOutlineColors& colors);
