/*
 * Builds two thumbnail arrays for a decoded sample: a min/max outline taken from the raw
 * interleaved samples, and one packed band balance per column taken from the spectral frames. Both
 * divide the file with ColumnStretch, so column k covers the same time in each.
 */
#include "analysis/WaveformThumbnail.h"

#include "analysis/SoundBands.h"

#include <algorithm>
#include <cmath>

namespace {

char ToByte(float value) {
    // Scales by 127 and rounds to nearest, saturating at ±127. For example, 0.5 gives 63.5, which
    // becomes 64, and 1.3 gives 127.
    return char(std::clamp<long>(std::lrint(double(value) * 127.0), -127, 127));
}

// A spectrum's mean square below this (-90 dBFS) is silence.
constexpr double SilentMeanSquare = 1e-9;

struct TStretch {
    int64_t First;
    int64_t Last; // one past the stretch's last frame
};

// The frames of column: equal stretches, at least one frame each.
TStretch ColumnStretch(int64_t frames, int column) {
    // With 50 frames, columns 0, 1 and 2 all come out as [0, 1), so short files repeat frames
    // across columns.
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
        // The stretch is never empty, so both iterators point at a value; the min and max span all
        // channels at once.
        const auto [low, high] = std::minmax_element(begin, end);
        outline[2 * column] = ToByte(*low);
        outline[2 * column + 1] = ToByte(*high);
    }
    return outline;
}

QByteArray ThumbnailBands(const TSpectralFrames& spectra, int64_t monoFrames) {
    QByteArray bands(ThumbnailColumns, PackBandShares({}));
    const int frames = int(spectra.BandEnergy.size());
    if (frames == 0 || monoFrames == 0)
        return bands;
    int frame = 0;
    for (int column = 0; column < ThumbnailColumns; ++column) {
        const TStretch stretch = ColumnStretch(monoFrames, column);
        std::array<double, 3> energy{};
        int count = 0;
        // frame carries over between columns, so each frame, taken in rising centre order, is
        // counted once, in the first column whose end lies past its centre. Frames with negative
        // centres go to column 0. Frames centred at or past monoFrames are left out.
        for (; frame < frames && TSpectralFrames::CentreOf(frame) < stretch.Last; ++frame, ++count)
            for (size_t band = 0; band < 3; ++band)
                energy[band] += spectra.BandEnergy[size_t(frame)][band];
        // No frame is centred in a stretch shorter than the hop, so the column borrows the frame
        // nearest its middle.
        if (count == 0) {
            const int nearest = std::clamp(
                TSpectralFrames::FrameCentredNear((stretch.First + stretch.Last) / 2), 0, frames - 1);
            for (size_t band = 0; band < 3; ++band)
                energy[band] = spectra.BandEnergy[size_t(nearest)][band];
            count = 1;
        }
        // The threshold grows with the number of frames summed, so silence is judged per frame.
        bands[column] = PackBandShares(SharesOf(energy, SilentMeanSquare * count));
    }
    return bands;
}
