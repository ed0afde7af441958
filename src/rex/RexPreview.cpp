#include "rex/RexPreview.h"

#include "rex/RexDecoder.h"

#include <algorithm>
#include <cmath>

namespace {

// The reference renders of the format start this many frames after the loop start.
constexpr std::uint64_t kRenderLead = 2;
constexpr double kLatestStart = 1e18;

std::vector<float> ScaledAudio(const TRexLoop& loop) {
    const TREXInfo& info = loop.Info;
    const std::vector<std::int32_t> samples =
        loop.Encoding == TRexEncoding::Compressed
            ? DecodeRexAudio(loop.Audio, info.Channels, loop.TotalFrames, info.BitDepth)
            : DecodePcmBigEndian(loop.Audio, info.Channels, loop.TotalFrames, info.BitDepth);
    const double fullScale = std::ldexp(1.0, int(info.BitDepth) - 1);
    const float scale = float(double(loop.Gain) / 1200.0 / fullScale);
    std::vector<float> audio(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        audio[i] = float(samples[i]) * scale;
    return audio;
}

} // namespace

TRexPreview::TRexPreview(const TRexLoop& loop)
    : FInfo(loop.Info), FTotalFrames(loop.TotalFrames), FAudio(ScaledAudio(loop)), FSegments(loop.Segments),
      FTempo(loop.Info.OriginalTempo) {}

void TRexPreview::Start() {
    // At the original tempo the factor is exactly 1, so the recorded positions stand as they are.
    const double factor = FTempo == FInfo.OriginalTempo ? 1.0 : double(FInfo.OriginalTempo) / FTempo;
    FStarts.clear();
    // Absurd tempi in a file may put a run beyond any playable length; cap it rather
    // than overflow the conversion.
    for (const TRexSegment& segment : FSegments)
        FStarts.push_back(std::uint64_t(std::min(segment.Position * factor, kLatestStart) + 0.5));
    FPosition = kRenderLead;
    FSegment = 0;
    FPreviewing = true;
}

std::size_t TRexPreview::SegmentAt(std::uint64_t timelineFrame) {
    // Playback only moves forward, so the current segment is found by stepping on.
    while (FSegment + 1 < FStarts.size() && FStarts[FSegment + 1] <= timelineFrame)
        ++FSegment;
    return FSegment;
}

float TRexPreview::SampleAt(std::uint64_t timelineFrame, std::uint32_t channel) {
    if (FSegments.empty() || timelineFrame < FStarts.front())
        return 0.0f;
    const std::size_t index = SegmentAt(timelineFrame);
    const TRexSegment& segment = FSegments[index];
    const std::uint64_t offset = timelineFrame - FStarts[index];
    const std::uint64_t source = segment.SourceFrame + offset;
    if (offset >= segment.Length || source >= FTotalFrames)
        return 0.0f;
    return FAudio[source * FInfo.Channels + channel];
}

void TRexPreview::Render(std::size_t frameCount, float* left, float* right) {
    for (std::size_t i = 0; i < frameCount; ++i, ++FPosition) {
        left[i] = SampleAt(FPosition, 0);
        if (right)
            right[i] = FInfo.Channels == 2 ? SampleAt(FPosition, 1) : left[i];
    }
}
