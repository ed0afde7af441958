#pragma once

#include "audio/StreamShaping.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

// Rubber Band's real-time stretcher for interleaved stereo frames, aligned so
// that its output starts with the first frame it was given: output frame n
// belongs to input frame n / time ratio. Runs on the feeder's thread: it
// allocates, so it never runs on the output's.
class TStretchStage {
public:
    TStretchStage(int sampleRate, double timeRatio, double pitchScale,
                  TStretchEngine engine = TStretchEngine::Faster);
    ~TStretchStage();
    TStretchStage(const TStretchStage&) = delete;
    TStretchStage& operator=(const TStretchStage&) = delete;

    double TimeRatio() const { return FTimeRatio; }
    // Starts again as new: what was given before is forgotten.
    void Reset();
    // Stretches frames, adding the output to what is pending.
    void Process(const float* stereo, std::size_t frames);
    // Frames given since the last reset.
    std::uint64_t InputFrames() const { return FInputFrames; }

    // Output not yet taken, interleaved.
    std::size_t Pending() const { return FPending.size() / 2 - FTaken; }
    const float* PendingFrames() const { return FPending.data() + 2 * FTaken; }
    void Take(std::size_t frames);

private:
    void Feed(const float* stereo, std::size_t frames);
    void Collect();

    std::unique_ptr<RubberBand::RubberBandStretcher> FStretcher;
    double FTimeRatio;
    std::uint64_t FInputFrames = 0;
    std::size_t FToDrop = 0; // the stretcher's start delay, not yet dropped
    std::vector<float> FLeft, FRight;
    std::vector<float> FPending;
    std::size_t FTaken = 0;
};
