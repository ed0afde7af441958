/*
 * Process splits interleaved stereo into blocks of at most 512 frames; Feed splits each block into
 * FLeft and FRight and hands it to Rubber Band; Collect drains whatever output is ready into
 * FPending, dropping the start delay first. The caller reads PendingFrames and then calls Take.
 * Reset primes the stretcher with silence so that output lines up with input.
 */
#include "audio/StretchStage.h"

#include <algorithm>
#include <rubberband/RubberBandStretcher.h>

namespace {

constexpr std::size_t BlockFrames = 512;

using RubberBand::RubberBandStretcher;

RubberBandStretcher::Options OptionsFor(TStretchEngine engine) {
    // Crisp transients keep a drum loop's hits sharp; the stretcher runs on the
    // feeder's thread and must not start threads of its own.
    return RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionThreadingNever |
           RubberBandStretcher::OptionTransientsCrisp | RubberBandStretcher::OptionPitchHighConsistency |
           (engine == TStretchEngine::Finer ? RubberBandStretcher::OptionEngineFiner
                                            : RubberBandStretcher::OptionEngineFaster);
}

} // namespace

TStretchStage::TStretchStage(int sampleRate, double timeRatio, double pitchScale, TStretchEngine engine)
    : FStretcher(std::make_unique<RubberBandStretcher>(size_t(sampleRate), 2, OptionsFor(engine), timeRatio,
                                                       pitchScale)),
      FTimeRatio(timeRatio), FLeft(BlockFrames * 8), FRight(BlockFrames * 8) {
    // Matches the largest block Process, Feed and the padding in Reset ever pass to process().
    FStretcher->setMaxProcessSize(BlockFrames);
    Reset();
}

TStretchStage::~TStretchStage() = default;

void TStretchStage::Reset() {
    FStretcher->reset();
    FPending.clear();
    FTaken = 0;
    FInputFrames = 0;
    // Silence ahead of the first frame, and the output it makes dropped, line the
    // output up with the input.
    std::size_t pad = FStretcher->getPreferredStartPad();
    // The padding's own output goes through Collect and counts against this delay, so none of that
    // silence reaches FPending.
    FToDrop = FStretcher->getStartDelay();
    while (pad > 0) {
        const std::size_t block = std::min(pad, BlockFrames);
        std::fill_n(FLeft.begin(), block, 0.0f); // Collect used them for output
        std::fill_n(FRight.begin(), block, 0.0f);
        const float* channels[2] = {FLeft.data(), FRight.data()};
        FStretcher->process(channels, block, false);
        Collect();
        pad -= block;
    }
}

void TStretchStage::Process(const float* stereo, std::size_t frames) {
    // Counts only the caller's frames; the silent padding from Reset is not included.
    FInputFrames += frames;
    while (frames > 0) {
        const std::size_t block = std::min(frames, BlockFrames);
        Feed(stereo, block);
        stereo += 2 * block;
        frames -= block;
    }
}

void TStretchStage::Feed(const float* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        FLeft[i] = stereo[2 * i];
        FRight[i] = stereo[2 * i + 1];
    }
    const float* channels[2] = {FLeft.data(), FRight.data()};
    FStretcher->process(channels, frames, false);
    Collect();
}

void TStretchStage::Collect() {
    // Retrieval repeats while frames are ready, since one process() call can make more output than
    // FLeft holds.
    for (int available = FStretcher->available(); available > 0; available = FStretcher->available()) {
        const std::size_t want = std::min(std::size_t(available), FLeft.size());
        float* channels[2] = {FLeft.data(), FRight.data()};
        const std::size_t got = FStretcher->retrieve(channels, want);
        // With a start delay of 1000 and retrieves of 600 each: the first drops all 600, leaving
        // 400; the second drops 400 and keeps 200.
        const std::size_t dropped = std::min(got, FToDrop);
        FToDrop -= dropped;
        for (std::size_t i = dropped; i < got; ++i) {
            FPending.push_back(FLeft[i]);
            FPending.push_back(FRight[i]);
        }
        // Guards against a round that reports frames as available but retrieves none, which would
        // otherwise loop forever.
        if (got == 0)
            break;
    }
}

void TStretchStage::Take(std::size_t frames) {
    // Asking for more than is pending takes only what is pending.
    FTaken += std::min(frames, Pending());
    // Once every pending frame is taken, the buffer starts over, so FPending grows only as far as
    // the largest backlog.
    if (FTaken * 2 == FPending.size()) {
        FPending.clear(); // keeps its capacity: no allocation once it has grown
        FTaken = 0;
    }
}
