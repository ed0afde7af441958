#pragma once

#include "audio/AudioDecoder.h"
#include "audio/FrameRing.h"
#include "audio/PeakLimiter.h"
#include "audio/StreamShaping.h"
#include "audio/StretchStage.h"

#include <array>
#include <atomic>
#include <functional>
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
//
// A shaped stream is stretched and pitch-shifted on the feeder's thread (after
// the resampler, at the output's rate), its peaks limited there when its level
// would lift them over the ceiling, and its level is changed on the output's.
// A new shaping restarts the feed where the stream stands and cross-fades from
// what was playing, as do seeks and restarts while playing.
class TAudioStream {
public:
    enum class TState { Stopped, Playing, Paused };
    // Who feeds the ring: a thread of the stream's own, or the caller (FeedAhead),
    // for rendering what the stream would play without an output.
    enum class TFeeding { Thread, Caller };

    // A stream for reading information only.
    explicit TAudioStream(std::unique_ptr<TAudioDecoder> decoder);
    // A stream for playing at the output's sample rate; loop is read at every end.
    TAudioStream(std::unique_ptr<TAudioDecoder> decoder, int outputRate, const std::atomic<bool>& loop,
                 const TStreamShaping& shaping = {}, TFeeding feeding = TFeeding::Thread);
    ~TAudioStream();
    TAudioStream(const TAudioStream&) = delete;
    TAudioStream& operator=(const TAudioStream&) = delete;

    bool IsDecodeOnly() const { return FOutputRate == 0; }
    const TAudioDecoder& Decoder() const { return *FDecoder; }
    int64_t LengthInFrames() const { return FLength; }
    int64_t PositionInFrames() const { return FPosition.load(std::memory_order_acquire); }
    void SetPositionInFrames(int64_t frame);
    TState State() const { return FState.load(std::memory_order_acquire); }
    const TStreamShaping& Shaping() const { return FShaping; }
    // Takes effect within the next prefill: a new level at once (ramped), a new
    // stretch or pitch by restarting the feed at the current position.
    void Reshape(const TStreamShaping& shaping);
    // Caller feeding only: decodes until frames are ready or the stream has no more.
    void FeedAhead(uint64_t frames);
    // Times the output asked for frames that the feeder had not made yet.
    uint64_t Underruns() const { return FUnderruns.load(std::memory_order_relaxed); }
    // Whether the feeder let the ring of a stretched stream run low: its stretcher
    // cannot keep up on this machine.
    bool FellBehind() const { return FFellBehind.load(std::memory_order_relaxed); }

    // Takes over from previous: the frames it was about to play fade out under
    // this stream's first. handOver runs while the output plays neither, and
    // makes the output take this one.
    void CrossFadeFrom(TAudioStream& previous, const std::function<void()>& handOver);

    // Plays from the output clock's frame startClock on (at once when it has passed).
    void Play(bool restart, uint64_t startClock = 0);
    void Pause() { FState = TState::Paused; }
    void Stop() { FState = TState::Stopped; }

    // Output thread: writes frameCount stereo frames (silence where nothing plays),
    // at the shaping's level and scaled by gain (the volume). clock is the output's
    // running frame count. Returns the frames that came from the stream.
    int Render(float* stereo, int frameCount, float gain, uint64_t clock) noexcept;
    // The peaks (0..32768) of what was rendered during the last window frames up to
    // clock, at the shaping's level: what is heard, before the volume.
    void PeakLevels(uint64_t clock, uint64_t window, int& left, int& right) const;

private:
    void RunFeeder();
    bool FeedOnce();
    int64_t DecodeChunk();
    bool FinishPass();
    void FlushStretch();
    void WriteResampled(const float* stereo, size_t frames);
    void RestartAt(int64_t frame);
    void RestartLocked(int64_t frame);
    void KeepFadeOut();
    void KeepFadeOutOf(TAudioStream& source);
    void Emit(const float* stereo, size_t frames);
    bool EmitPending();
    bool HasPending() const;
    void FinishLimiter();
    void Limit(const float* stereo, size_t frames);
    uint64_t PassEndInRing() const;
    void Prefill();
    int RenderFromRing(float* stereo, int frameCount, float gain, uint64_t clock) noexcept;
    void ShapeFrame(float* out, const float* in) noexcept;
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
    std::atomic<uint64_t> FUnderruns = 0;
    std::atomic<bool> FFellBehind = false;
    std::atomic<uint64_t> FStartClock = 0;

    // Shaping. The time ratio the output thread reads changes only under FRenderLock.
    TStreamShaping FShaping;
    double FRenderRatio = 1;
    bool FStretched = false;
    std::atomic<float> FTargetGain = 1;
    float FGainNow = 1; // output thread: ramps to FTargetGain
    // The cross-fade after a restart while playing: what was about to play, faded
    // out under the new audio faded in. Output thread, set under FRenderLock.
    std::vector<float> FFadeOut;
    size_t FFadeOutFrames = 0;
    size_t FFadeFrames = 0; // the fade's length
    size_t FFadeDone = 0;   // frames of the fade played; FFadeFrames when none runs

    // The feeder's side.
    std::thread FFeeder;
    std::atomic<bool> FStopping = false;
    std::mutex FFeedLock;   // held by the feeder while it works; taken to seek
    std::mutex FRenderLock; // tried (never waited for) by the output thread
    soxr* FResampler = nullptr;
    std::unique_ptr<TStretchStage> FStretch;
    std::unique_ptr<TPeakLimiter> FLimiter; // after the stretcher, the last stage before the ring
    uint64_t FStretchRingBase = 0;          // the ring frame where the stretcher's first output goes
    std::vector<float> FDecoded, FStereo, FResampled;
    int64_t FPassFrames = 0;
    bool FPassFromStart = true;
    bool FIdle = false; // an empty file: nothing to feed until the next seek
};
