#pragma once

#include <QColor>

// The three colours of the preview panel, its waveform and its meters.
namespace PreviewColors {
inline const QColor Background{0xDC, 0xE2, 0xEA};
inline const QColor Accent{0xB3, 0xB9, 0xD9}; // centre line, unlit segments, bars
inline const QColor Dark{0x2B, 0x31, 0x51};   // outline, lit segments, texts
inline const QColor PlaybackLine{0xFF, 0x00, 0x00};
} // namespace PreviewColors
