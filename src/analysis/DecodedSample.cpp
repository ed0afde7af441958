/*
 * Decodes a file through the decoder set into one interleaved float buffer, checking its rate and
 * channel count before reading and its values after. DecodeSample and DecodeOpening share Decode:
 * the first rejects a file longer than MaxDecodedSeconds, the second stops reading at the
 * requested length instead. Mono averages the channels of a decoded sample frame by frame.
 */
#include "analysis/DecodedSample.h"

#include "audio/AudioDecoders.h"
#include "core/Exception.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Frames asked of the decoder per read; the block buffer holds this many frames of every channel.
constexpr int64_t BlockFrames = 8192;

// Bounds the rate and channel count before any buffer is sized from them; an out-of-range value
// raises Exception.
void CheckFormat(const TAudioDecoder& decoder) {
    if (decoder.SampleRate() < 1000 || decoder.SampleRate() > 768000)
        throw Exception(QStringLiteral("unsupported sample rate %1 Hz").arg(decoder.SampleRate()));
    if (decoder.Channels() < 1 || decoder.Channels() > 64)
        throw Exception(QStringLiteral("unsupported channel count %1").arg(decoder.Channels()));
}

// Damaged files can decode to NaN or infinity, which would poison every sum after them.
void CheckFinite(const std::vector<float>& samples) {
    if (!std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); }))
        throw Exception(QStringLiteral("the decoded audio holds invalid sample values"));
}

} // namespace

// Each output frame is the plain mean of that frame's channels, e.g. stereo 0.5 and -0.1 gives
// 0.2.
std::vector<float> TDecodedSample::Mono() const {
    const int64_t frames = Frames();
    std::vector<float> mono(size_t(frames), 0.0f);
    const float scale = 1.0f / float(Channels);
    for (int64_t frame = 0; frame < frames; ++frame) {
        const float* in = Interleaved.data() + frame * Channels;
        float sum = 0;
        for (int channel = 0; channel < Channels; ++channel)
            sum += in[channel];
        mono[size_t(frame)] = sum * scale;
    }
    return mono;
}

namespace {

// Whole, or only its opening when a file longer than maxSeconds may be cut there.
TDecodedSample Decode(const TAudioDecoders& decoders, const QString& path, double maxSeconds, bool cut) {
    std::unique_ptr<TAudioDecoder> decoder = decoders.Open(path);
    CheckFormat(*decoder);
    TDecodedSample sample;
    sample.SampleRate = decoder->SampleRate();
    sample.Channels = decoder->Channels();
    // Frames allowed; e.g. 300 s at 44100 Hz gives 13,230,000.
    const int64_t maxFrames = int64_t(maxSeconds * sample.SampleRate);
    // The decoder's length estimate, clamped into 0…maxFrames, only sizes the reservation; the
    // loop below reads until the decoder returns no frames.
    const int64_t expected = std::clamp<int64_t>(decoder->LengthInFrames(), 0, maxFrames);
    sample.Interleaved.reserve(size_t(expected * sample.Channels));
    std::vector<float> block(size_t(BlockFrames * sample.Channels));
    for (;;) {
        // When cutting, a read never asks past maxFrames, so the length check below cannot fire
        // and reading ends once wanted reaches 0; when not cutting, full blocks are asked and the
        // check rejects an overlong file.
        const int64_t wanted = cut ? std::min(BlockFrames, maxFrames - sample.Frames()) : BlockFrames;
        const int64_t frames = wanted > 0 ? decoder->Read(block.data(), wanted) : 0;
        if (frames <= 0)
            break;
        if (sample.Frames() + frames > maxFrames)
            throw Exception(QStringLiteral("longer than %1 seconds; not analysed").arg(MaxDecodedSeconds));
        sample.Interleaved.insert(sample.Interleaved.end(), block.begin(),
                                  block.begin() + frames * sample.Channels);
    }
    // A file whose decoder yields no frames at all raises here rather than returning an empty
    // sample.
    if (sample.Interleaved.empty())
        throw Exception(QStringLiteral("the file holds no audio"));
    CheckFinite(sample.Interleaved);
    return sample;
}

} // namespace

TDecodedSample DecodeSample(const TAudioDecoders& decoders, const QString& path) {
    return Decode(decoders, path, MaxDecodedSeconds, false);
}

TDecodedSample DecodeOpening(const TAudioDecoders& decoders, const QString& path, double seconds) {
    return Decode(decoders, path, seconds, true);
}
