#pragma once

#include <QByteArray>
#include <array>
#include <optional>

// A coarse description of how a sound's level runs, made from its stored waveform
// outline and length: how long it sounds and the shape of its level over that
// time, scaled to its peak. Copies of one sound re-encoded, resampled, turned down,
// mixed down or with silence added lie close together; it only picks the pairs
// worth comparing sample by sample.
struct TSoundOutline {
    static constexpr int Points = 16;
    double SoundingSeconds = 0;
    std::array<float, Points> Shape{};
};

// Nothing for silence or an outline that is not ThumbnailColumns (min, max) pairs.
std::optional<TSoundOutline> SoundOutlineOf(const QByteArray& thumbnail, double seconds);

// The outline as a point: the log of the sounding time, weighted, then the shape.
inline constexpr int OutlineDims = 1 + TSoundOutline::Points;
std::array<float, OutlineDims> OutlinePoint(const TSoundOutline& outline);
