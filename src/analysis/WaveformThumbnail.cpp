#include "analysis/WaveformThumbnail.h"

#include "analysis/SoundBands.h"

#include <algorithm>
#include <cmath>

namespace {

char ToByte(float value) {
    return char(std::clamp<long>(std::lrint(double(value) * 127.0), -127, 127));
}

struct TStretch {
    int64_t First;
    int64_t Last; // one past the stretch's last frame
};

// The frames of column: equal stretches, at least one frame each.
TStretch ColumnStretch(int64_t frames, int column) {
    const int64_t first = frames * column / ThumbnailColumns;
    return {first, std::max(first + 1, frames * (column + 1) / ThumbnailColumns)};
}

} // namespace

QByteArray WaveformThumbnail(const TDecodedSample& sample) {
    QByteArray outline(2 * ThumbnailColumns, 0);
    const int64_t frames = sample.Frames();
    if (frames == 0)
        return outline;
    for (int column = 0; column < ThumbnailColumns; ++column) {
        const TStretch stretch = ColumnStretch(frames, column);
        const auto begin = sample.Interleaved.begin() + stretch.First * sample.Channels;
        const auto end = sample.Interleaved.begin() + stretch.Last * sample.Channels;
        const auto [low, high] = std::minmax_element(begin, end);
        outline[2 * column] = ToByte(*low);
        outline[2 * column + 1] = ToByte(*high);
    }
    return outline;
}

QByteArray ThumbnailBands(const std::vector<float>& mono, int sampleRate) {
    QByteArray bands(ThumbnailColumns, PackBandShares({}));
    const auto frames = int64_t(mono.size());
    if (frames == 0 || sampleRate <= 0)
        return bands;
    TBandSplitter splitter(sampleRate);
    for (int column = 0; column < ThumbnailColumns; ++column) {
        const TStretch stretch = ColumnStretch(frames, column);
        for (int64_t frame = stretch.First; frame < stretch.Last; ++frame)
            splitter.Add(mono[size_t(frame)]);
        bands[column] = PackBandShares(splitter.Take());
    }
    return bands;
}
