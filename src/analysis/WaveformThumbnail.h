#pragma once

#include "analysis/DecodedSample.h"
#include "analysis/SpectralFrames.h"

#include <QByteArray>

// Columns of the outline drawn in the sample list.
inline constexpr int ThumbnailColumns = 128;

// The file's peak outline: for each of ThumbnailColumns equal stretches of time,
// the lowest and highest sample over all channels as signed bytes (-127…127 for
// -1…1), stored min then max. A file shorter than ThumbnailColumns frames
// repeats frames over several columns.
QByteArray WaveformThumbnail(const TDecodedSample& sample);

// What the outline's columns sound like: for the same stretches of time, the
// band balance (PackBandShares) of the spectra whose windows are centred in
// them, or of the one nearest for a stretch shorter than their hop; one byte a
// column. monoFrames is the length of the sound the spectra were taken of.
QByteArray ThumbnailBands(const TSpectralFrames& spectra, int64_t monoFrames);
