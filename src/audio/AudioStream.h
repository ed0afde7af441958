#pragma once

#include "audio/AudioDecoder.h"
#include "audio/FrameRing.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct soxr;

// The engine's one open stream. A decoding stream only answers questions about
// its file. A playing stream decodes ahead on a feeder thread into a ring of
// device-rate stereo frames that the output's thread drains through Render.
//
// The end of the file is handled on the output's thread when its last frame is
// rendered: the stream rewinds, and stops unless looping is on. The feeder
// always decodes on past the end from the start again, so looping is gapless
// and a stopped stream already holds its opening frames.
class TAudioStream {
public:
    enum class TState { Stopped, Playing, Paused };

    // A stream for reading information only.
    explicit TAudioStream(std::unique_ptr<TAudioDecoder> decoder);
    // A stream for playing at the output's sample rate; loop is read at every end.
    TAudioStream(std::unique_ptr<TAudioDecoder> decoder, int outputRate, const std::atomic<bool>& loop);
    ~TAudioStream();
    TAudioStream(const TAudioStream&) = delete;
    TAudioStream& operator=(const TAudioStream&) = delete;

    bool IsDecodeOnly() const { return FOutputRate == 0; }
    const TAudioDecoder& Decoder() const { return *FDecoder; }
    int64_t LengthInFrames() const { return FLength; }
    int64_t PositionInFrames() const { return FPosition.load(std::memory_order_acquire); }
    void SetPositionInFrames(int64_t frame);
    TState State() const { return FState.load(std::memory_order_acquire); }

    void Play(bool restart);
    void Pause() { FState = TState::Paused; }
    void Stop() { FState = TState::Stopped; }

    // Output thread: writes frameCount stereo frames (silence where nothing plays),
    // scaled by gain. clock is the output's running frame count.
    void Render(float* stereo, int frameCount, float gain, uint64_t clock) noexcept;
    // The peaks (0..32768) of what was rendered during the last window frames up to clock.
    void PeakLevels(uint64_t clock, uint64_t window, int& left, int& right) const;

private:
    void RunFeeder();
    bool FeedOnce();
    bool FinishPass();
    void WriteResampled(const float* stereo, size_t frames);
    void RestartAt(int64_t frame);
    void Prefill();
    void RecordPeak(uint64_t clock, float left, float right) noexcept;

    std::unique_ptr<TAudioDecoder> FDecoder;
    const int FStreamRate;
    const int FOutputRate;
    const int64_t FLength;
    const std::atomic<bool>* FLoop = nullptr;

    std::atomic<TState> FState = TState::Stopped;
    std::atomic<int64_t> FPosition = 0;

    // Shared with the output thread through atomics only.
    TFrameRing FRing;
    TSpscQueue<uint64_t, 64> FPassEnds; // ring frames where a pass through the file ends
    int64_t FBaseFrame = 0;             // output thread: stream frame at FBaseRing
    uint64_t FBaseRing = 0;             // output thread: ring frame where FBaseFrame applies
    std::array<std::atomic<uint64_t>, 16> FPeakSlots{};
    uint32_t FNextPeakSlot = 0;

    // The feeder's side.
    std::thread FFeeder;
    std::atomic<bool> FStopping = false;
    std::mutex FFeedLock;   // held by the feeder while it works; taken to seek
    std::mutex FRenderLock; // tried (never waited for) by the output thread
    soxr* FResampler = nullptr;
    std::vector<float> FDecoded, FStereo, FResampled;
    int64_t FPassFrames = 0;
    bool FPassFromStart = true;
    bool FIdle = false; // an empty file: nothing to feed until the next seek
};
