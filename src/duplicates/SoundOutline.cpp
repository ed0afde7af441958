/*
 * Turns a waveform thumbnail of (min, max) byte pairs and a length in seconds into an outline.
 * Each column's peak is its larger absolute value. The sounding span runs from the first to the
 * last column that reaches a tenth of the loudest. The span is cut into Points parts, and each
 * part takes its own peak over the loudest. OutlinePoint places the weighted log of the sounding
 * time before that shape.
 */
#include "duplicates/SoundOutline.h"

#include "analysis/WaveformThumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The sound spans the columns within 20 dB of the loudest.
constexpr double SoundingLevel = 0.1;
// How much a factor of e in sounding time counts against the shape's 0…1 levels.
constexpr float LogSecondsWeight = 3;

std::array<int, ThumbnailColumns> ColumnPeaks(const QByteArray& thumbnail) {
    std::array<int, ThumbnailColumns> peaks{};
    for (int column = 0; column < ThumbnailColumns; ++column)
        peaks[size_t(column)] =
            std::max(std::abs(int(thumbnail[2 * column])), std::abs(int(thumbnail[2 * column + 1])));
    return peaks;
}

} // namespace

std::optional<TSoundOutline> SoundOutlineOf(const QByteArray& thumbnail, double seconds) {
    if (thumbnail.size() != 2 * ThumbnailColumns || seconds <= 0)
        return std::nullopt;
    const std::array<int, ThumbnailColumns> peaks = ColumnPeaks(thumbnail);
    const int loudest = *std::max_element(peaks.begin(), peaks.end());
    // A zero peak means silence. Otherwise the loudest column itself reaches the level, so both
    // scans below are sure to stop inside the array.
    if (loudest == 0)
        return std::nullopt;
    const double level = loudest * SoundingLevel;
    int first = 0, last = ThumbnailColumns - 1;
    while (peaks[size_t(first)] < level)
        ++first;
    while (peaks[size_t(last)] < level)
        --last;
    const int columns = last - first + 1;
    TSoundOutline outline;
    // The sounding time is the file's length in proportion to the columns spanned: half of the
    // columns of a 4 s file gives 2 s.
    outline.SoundingSeconds = seconds * columns / ThumbnailColumns;
    for (int point = 0; point < TSoundOutline::Points; ++point) {
        const int from = first + columns * point / TSoundOutline::Points;
        // With fewer columns than points, neighbouring parts can round to the same column. With 4
        // columns, part 1 gets from = to = first, and the max widens it to one column, so no range
        // is empty.
        const int to = std::max(from + 1, first + columns * (point + 1) / TSoundOutline::Points);
        const int peak = *std::max_element(peaks.begin() + from, peaks.begin() + to);
        outline.Shape[size_t(point)] = float(peak) / float(loudest);
    }
    return outline;
}

std::array<float, OutlineDims> OutlinePoint(const TSoundOutline& outline) {
    std::array<float, OutlineDims> point{};
    // This is positive because seconds > 0 and at least one column sounds. One second maps to 0, e
    // seconds to 3, and under a second gives a negative value.
    point[0] = LogSecondsWeight * float(std::log(outline.SoundingSeconds));
    std::copy(outline.Shape.begin(), outline.Shape.end(), point.begin() + 1);
    return point;
}
