#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

class QPainter;

// Draws a stored waveform outline (pairs of signed bytes, lowest then highest
// sample of each stretch of time) across the rectangle: one vertical line per
// pixel column, from the lowest to the highest value its stretches reach. An
// outline of odd length or none draws nothing; nothing is ever decoded here.
void PaintWaveformOutline(QPainter& painter, const QRect& rect, const QByteArray& outline,
                          const QColor& color);
