#include "analysis/WaveformThumbnail.h"

#include <algorithm>
#include <cmath>

namespace {

char ToByte(float value) {
    return char(std::clamp<long>(std::lrint(double(value) * 127.0), -127, 127));
}

} // namespace

QByteArray WaveformThumbnail(const TDecodedSample& sample) {
    QByteArray outline(2 * ThumbnailColumns, 0);
    const int64_t frames = sample.Frames();
    if (frames == 0)
        return outline;
    for (int column = 0; column < ThumbnailColumns; ++column) {
        const int64_t first = frames * column / ThumbnailColumns;
        const int64_t last = std::max(first + 1, frames * (column + 1) / ThumbnailColumns);
        const auto begin = sample.Interleaved.begin() + first * sample.Channels;
        const auto end = sample.Interleaved.begin() + last * sample.Channels;
        const auto [low, high] = std::minmax_element(begin, end);
        outline[2 * column] = ToByte(*low);
        outline[2 * column + 1] = ToByte(*high);
    }
    return outline;
}
