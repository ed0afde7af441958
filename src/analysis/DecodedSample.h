#pragma once

#include <QString>
#include <vector>

class TAudioDecoders;

// A sample file decoded once, whole, at its own rate and channel count; every
// analyser works from this.
struct TDecodedSample {
    int SampleRate = 0;
    int Channels = 0;
    std::vector<float> Interleaved;

    int64_t Frames() const { return Channels > 0 ? int64_t(Interleaved.size()) / Channels : 0; }
    double Seconds() const { return SampleRate > 0 ? double(Frames()) / SampleRate : 0; }
    // The channels averaged into one.
    std::vector<float> Mono() const;
};

// Longest file decoded: a worker then holds at most about 60 MB of samples.
inline constexpr double MaxDecodedSeconds = 300;

// Decodes path through decoders. Raises EAudioDecodeError when no decoder reads
// the file, and Exception when it is empty, longer than MaxDecodedSeconds, or
// its samples are not finite numbers.
TDecodedSample DecodeSample(const TAudioDecoders& decoders, const QString& path);

// The first seconds of path (all of a shorter file); raises what DecodeSample raises
// but for the length.
TDecodedSample DecodeOpening(const TAudioDecoders& decoders, const QString& path, double seconds);
