#pragma once

#include "rex/RexLoop.h"

#include <vector>

// A loop decoded into memory and played back from its start at a chosen tempo, in
// batches of float frames. Each run of audio (see TRexSegment) starts at its place
// on the timeline scaled to the tempo and plays at its recorded speed for its length or
// until the next run starts, then is silent; nothing is stretched, so at the original
// tempo the output is the loop region as its slices sound. The output begins two frames
// into the loop region, where the reference renders of the REX format begin, and is
// scaled by Gain / 1200.
class TRexPreview {
public:
    // Decodes the loop's audio; the file buffer is not needed afterwards.
    explicit TRexPreview(const TRexLoop& loop);

    const TREXInfo& Info() const { return FInfo; }

    // Tempo in thousandths of a BPM; takes effect at the next Start.
    void SetTempo(std::uint32_t tempo) { FTempo = tempo; }
    void Start();
    void Stop() { FPreviewing = false; }
    bool Previewing() const { return FPreviewing; }
    // Writes the next frameCount frames: left into left, right into right (stereo only,
    // may be null for mono). Frames after the end of the audio are silence.
    void Render(std::size_t frameCount, float* left, float* right);

private:
    float SampleAt(std::uint64_t timelineFrame, std::uint32_t channel);
    std::size_t SegmentAt(std::uint64_t timelineFrame);

    TREXInfo FInfo;
    std::uint64_t FTotalFrames;
    std::vector<float> FAudio; // interleaved, already scaled to -1..1 and by the gain
    std::vector<TRexSegment> FSegments;
    std::vector<std::uint64_t> FStarts; // where each segment starts at the current tempo
    std::uint32_t FTempo;
    std::uint64_t FPosition = 0;
    std::size_t FSegment = 0;
    bool FPreviewing = false;
};
