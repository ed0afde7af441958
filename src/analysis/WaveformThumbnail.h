#pragma once

#include "analysis/DecodedSample.h"

#include <QByteArray>
#include <vector>

// Columns of the outline drawn in the sample list.
inline constexpr int ThumbnailColumns = 128;

// The file's peak outline: for each of ThumbnailColumns equal stretches of time,
// the lowest and highest sample over all channels as signed bytes (-127…127 for
// -1…1), stored min then max. A file shorter than ThumbnailColumns frames
// repeats frames over several columns.
QByteArray WaveformThumbnail(const TDecodedSample& sample);

// What the outline's columns sound like: for the same stretches of time of the
// sound's channels averaged into one, their band balance (PackBandShares), one
// byte a column.
QByteArray ThumbnailBands(const std::vector<float>& mono, int sampleRate);
