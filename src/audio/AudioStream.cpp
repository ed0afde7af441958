#include "audio/AudioStream.h"

#include "audio/StereoMix.h"

#include <chrono>
#include <cmath>
#include <soxr.h>

namespace {

constexpr int64_t ChunkFrames = 1024;
constexpr uint64_t PrefillFrames = 4096;
constexpr uint32_t PlaybackRingFrames = 1 << 14; // about a third of a second
// A restart while playing cross-fades over this long: short enough to be heard
// as a cut, long enough not to click.
constexpr double FadeSeconds = 0.005;
// The level ramps by at most this much of full scale per frame at 44.1 kHz.
constexpr float GainStepAt44k = 1.0f / 441.0f;

uint32_t PeakValue(float level) {
    return uint32_t(std::min(level, 1.0f) * 32768.0f + 0.5f);
}

// The feeder has fallen behind a stretched stream when the output finds less than this.
constexpr uint64_t LowWaterFrames = 1024;

std::unique_ptr<TStretchStage> NewStretchStage(int rate, const TStreamShaping& shaping) {
    if (!shaping.Stretches())
        return nullptr;
    return std::make_unique<TStretchStage>(rate, shaping.TimeRatio, shaping.PitchScale, shaping.Engine);
}

std::unique_ptr<TPeakLimiter> NewLimiter(int rate, const TStreamShaping& shaping) {
    if (!shaping.LimitPeaks)
        return nullptr;
    return std::make_unique<TPeakLimiter>(rate);
}

} // namespace

// A stream that is never played needs no ring: the scanner opens thousands of them.
TAudioStream::TAudioStream(std::unique_ptr<TAudioDecoder> decoder)
    : FDecoder(std::move(decoder)), FStreamRate(FDecoder->SampleRate()), FOutputRate(0),
      FLength(std::max<int64_t>(FDecoder->LengthInFrames(), 0)), FRing(1) {}

TAudioStream::TAudioStream(std::unique_ptr<TAudioDecoder> decoder, int outputRate,
                           const std::atomic<bool>& loop, const TStreamShaping& shaping, TFeeding feeding)
    : FDecoder(std::move(decoder)), FStreamRate(FDecoder->SampleRate()), FOutputRate(outputRate),
      FLength(std::max<int64_t>(FDecoder->LengthInFrames(), 0)), FLoop(&loop), FRing(PlaybackRingFrames) {
    FDecoded.resize(size_t(ChunkFrames) * FDecoder->Channels());
    FStereo.resize(size_t(ChunkFrames) * 2);
    if (FStreamRate != FOutputRate) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        FResampler = soxr_create(FStreamRate, FOutputRate, 2, &error, &io, &quality, nullptr);
        if (error)
            throw EAudioDecodeError(TAudioError::FileFormat,
                                    QStringLiteral("Unable to resample: ") + QString::fromUtf8(error));
        const double ratio = double(FOutputRate) / FStreamRate;
        FResampled.resize(size_t(std::ceil(ChunkFrames * ratio) + 1024) * 2);
    }
    FShaping = shaping;
    FRenderRatio = shaping.TimeRatio;
    FTargetGain = FGainNow = shaping.LevelGain;
    FFadeFrames = size_t(std::max(1, int(FOutputRate * FadeSeconds)));
    FFadeOut.resize(FFadeFrames * 2);
    FFadeDone = FFadeFrames;
    if (shaping.Stretches())
        FStretch = NewStretchStage(FOutputRate, shaping);
    FLimiter = NewLimiter(FOutputRate, shaping);
    FStretched = shaping.Stretches();
    Prefill();
    if (feeding == TFeeding::Thread)
        FFeeder = std::thread(&TAudioStream::RunFeeder, this);
}

TAudioStream::~TAudioStream() {
    FStopping = true;
    if (FFeeder.joinable())
        FFeeder.join();
    if (FResampler)
        soxr_delete(FResampler);
}

void TAudioStream::SetPositionInFrames(int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, FLength);
    if (IsDecodeOnly()) {
        if (FDecoder->Seek(frame))
            FPosition = frame;
        return;
    }
    RestartAt(frame);
}

void TAudioStream::Play(bool restart, uint64_t startClock) {
    // A stream that is not playing and stands at 0 already holds its opening frames.
    if (restart && (State() == TState::Playing || PositionInFrames() != 0))
        RestartAt(0);
    FStartClock.store(startClock, std::memory_order_relaxed);
    FState = TState::Playing;
}

void TAudioStream::Reshape(const TStreamShaping& shaping) {
    FTargetGain.store(shaping.LevelGain, std::memory_order_relaxed);
    if (IsDecodeOnly() || shaping.SoundsLike(FShaping)) {
        FShaping.LevelGain = shaping.LevelGain;
        return;
    }
    std::lock_guard feed(FFeedLock);
    FShaping = shaping;
    FStretch = NewStretchStage(FOutputRate, shaping);
    FLimiter = NewLimiter(FOutputRate, shaping);
    RestartLocked(PositionInFrames());
}

void TAudioStream::FeedAhead(uint64_t frames) {
    std::lock_guard feed(FFeedLock);
    while (FRing.Available() < std::min<uint64_t>(frames, FRing.Capacity()) && FeedOnce()) {
    }
}

// Throws away what was decoded ahead and continues decoding at frame.
void TAudioStream::RestartAt(int64_t frame) {
    std::lock_guard feed(FFeedLock);
    RestartLocked(frame);
}

// With the feed locked. A stretched stream makes its first frames before the
// output thread is held up, so what plays meanwhile goes on to the cross-fade.
void TAudioStream::RestartLocked(int64_t frame) {
    if (!FDecoder->Seek(frame))
        frame = 0;
    if (FResampler)
        soxr_clear(FResampler);
    FPassFrames = 0;
    FPassFromStart = frame == 0;
    FIdle = false;
    if (FLimiter)
        FLimiter->Reset();
    if (FStretch) {
        FStretch->Reset();
        while (FStretch->Pending() < PrefillFrames && DecodeChunk() > 0) {
        }
    }
    std::lock_guard render(FRenderLock);
    KeepFadeOut();
    FRing.Clear();
    FPassEnds.Clear();
    FBaseFrame = frame;
    FBaseRing = FRing.ReadCount();
    FPosition = frame;
    FRenderRatio = FShaping.TimeRatio;
    FStretched = FShaping.Stretches();
    FStretchRingBase = FRing.WriteCount();
    Prefill();
}

// Under FRenderLock: the frames about to play, for the cross-fade into the new ones.
void TAudioStream::KeepFadeOut() {
    KeepFadeOutOf(*this);
}

// Under both streams' render locks. The frames are kept at the source's level
// relative to this stream's, which the fade applies to them.
void TAudioStream::KeepFadeOutOf(TAudioStream& source) {
    FFadeOutFrames = 0;
    FFadeDone = FFadeFrames;
    if (source.State() != TState::Playing)
        return;
    const float level = FGainNow > 0 ? source.FGainNow / FGainNow : 0.0f;
    FFadeOutFrames = size_t(std::min<uint64_t>(source.FRing.Available(), FFadeFrames));
    for (size_t i = 0; i < FFadeOutFrames; ++i) {
        FFadeOut[2 * i] = source.FRing.Peek(i)[0] * level;
        FFadeOut[2 * i + 1] = source.FRing.Peek(i)[1] * level;
    }
    FFadeDone = 0;
}

void TAudioStream::CrossFadeFrom(TAudioStream& previous, const std::function<void()>& handOver) {
    std::scoped_lock render(FRenderLock, previous.FRenderLock);
    KeepFadeOutOf(previous);
    handOver();
}

// Decodes the first frames at once so that playback starts without a gap.
void TAudioStream::Prefill() {
    while (FRing.Available() < PrefillFrames && FeedOnce()) {
    }
}

void TAudioStream::RunFeeder() {
    while (!FStopping.load(std::memory_order_relaxed)) {
        bool worked = false;
        {
            std::lock_guard feed(FFeedLock);
            worked = FeedOnce();
        }
        // The ring holds about a third of a second: waking every 20 ms keeps it full
        // without spending processor time on empty wake-ups.
        if (!worked)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TAudioStream::FeedOnce() {
    if (HasPending())
        return EmitPending();
    const uint64_t room = FResampler ? FResampled.size() / 2 : uint64_t(ChunkFrames);
    if (FIdle || FPassEnds.Full() || FRing.Free() < room)
        return false;
    return DecodeChunk() > 0 || FinishPass();
}

// Decodes, mixes, resamples and stretches the next frames of the file; 0 at its end.
int64_t TAudioStream::DecodeChunk() {
    const int64_t frames = FDecoder->Read(FDecoded.data(), ChunkFrames);
    if (frames <= 0)
        return 0;
    FPassFrames += frames;
    MixToStereo(FDecoded.data(), FDecoder->Channels(), int(frames), FStereo.data());
    WriteResampled(FStereo.data(), size_t(frames));
    return frames;
}

// Marks the end of the file in the ring and starts the next pass at frame 0.
bool TAudioStream::FinishPass() {
    if (FResampler) {
        size_t flushed = 0;
        do {
            soxr_process(FResampler, nullptr, 0, nullptr, FResampled.data(), FResampled.size() / 2, &flushed);
            Emit(FResampled.data(), flushed);
        } while (flushed > 0 && FRing.Free() >= FResampled.size() / 2);
        soxr_clear(FResampler);
    }
    FPassEnds.Push(PassEndInRing());
    if (FPassFrames == 0 && FPassFromStart) {
        FIdle = true; // an empty file would otherwise end over and over
        FinishLimiter();
        return false;
    }
    FPassFrames = 0;
    FPassFromStart = true;
    if (!FDecoder->Seek(0)) {
        FlushStretch();
        FIdle = true;
        FinishLimiter();
        return false;
    }
    return true;
}

// Nothing follows: the frames the limiter holds for its look-ahead go out. Those
// the stretcher still holds pass through it first.
void TAudioStream::FinishLimiter() {
    if (!FLimiter)
        return;
    if (FStretch) {
        Limit(FStretch->PendingFrames(), FStretch->Pending());
        FStretch->Take(FStretch->Pending());
    }
    FLimiter->Finish();
}

// Where the pass just fed ends in the ring. The stretcher's output is lined up
// with its input, so the end lies where the input's length, stretched, reaches.
uint64_t TAudioStream::PassEndInRing() const {
    if (!FStretch)
        return FRing.WriteCount() + (FLimiter ? FLimiter->Pending() + FLimiter->Held() : 0);
    return FStretchRingBase + uint64_t(std::llround(double(FStretch->InputFrames()) * FStretch->TimeRatio()));
}

// Silence after the last frame brings out what the stretcher still holds.
void TAudioStream::FlushStretch() {
    if (!FStretch)
        return;
    std::fill(FStereo.begin(), FStereo.end(), 0.0f);
    for (int i = 0; i < 16; ++i)
        FStretch->Process(FStereo.data(), size_t(ChunkFrames));
}

void TAudioStream::Emit(const float* stereo, size_t frames) {
    if (FStretch)
        FStretch->Process(stereo, frames);
    else if (FLimiter)
        Limit(stereo, frames);
    else
        FRing.Write(stereo, frames);
}

// At the level the output will apply: it may have changed since the last frames.
void TAudioStream::Limit(const float* stereo, size_t frames) {
    FLimiter->SetDrive(FTargetGain.load(std::memory_order_relaxed));
    FLimiter->Process(stereo, frames);
}

bool TAudioStream::HasPending() const {
    return (FStretch && FStretch->Pending() > 0) || (FLimiter && FLimiter->Pending() > 0);
}

// The last stage's output to the ring, as much as it has room for.
bool TAudioStream::EmitPending() {
    if (!FLimiter) {
        const uint64_t written = FRing.Write(FStretch->PendingFrames(), FStretch->Pending());
        FStretch->Take(size_t(written));
        return written > 0;
    }
    if (FStretch && FStretch->Pending() > 0) {
        Limit(FStretch->PendingFrames(), FStretch->Pending());
        FStretch->Take(FStretch->Pending());
    }
    const uint64_t written = FRing.Write(FLimiter->PendingFrames(), FLimiter->Pending());
    FLimiter->Take(size_t(written));
    return written > 0;
}

void TAudioStream::WriteResampled(const float* stereo, size_t frames) {
    if (!FResampler) {
        Emit(stereo, frames);
        return;
    }
    size_t used = 0;
    size_t made = 0;
    soxr_process(FResampler, stereo, frames, &used, FResampled.data(), FResampled.size() / 2, &made);
    Emit(FResampled.data(), made);
}

int TAudioStream::Render(float* stereo, int frameCount, float gain, uint64_t clock) noexcept {
    if (State() != TState::Playing || !FRenderLock.try_lock()) {
        std::fill_n(stereo, size_t(frameCount) * 2, 0.0f);
        return 0;
    }
    std::lock_guard render(FRenderLock, std::adopt_lock);
    // Silence until the output's clock reaches the frame the stream starts at.
    const uint64_t start = FStartClock.load(std::memory_order_relaxed);
    const int wait = start > clock ? int(std::min<uint64_t>(start - clock, uint64_t(frameCount))) : 0;
    std::fill_n(stereo, size_t(wait) * 2, 0.0f);
    if (wait == frameCount)
        return 0;
    return RenderFromRing(stereo + 2 * wait, frameCount - wait, gain, clock + uint64_t(wait));
}

// Under FRenderLock.
int TAudioStream::RenderFromRing(float* stereo, int frameCount, float gain, uint64_t clock) noexcept {
    const float level = FTargetGain.load(std::memory_order_relaxed);
    const float gainStep = GainStepAt44k * 44100.0f / float(FOutputRate);
    int done = 0;
    float peakLeft = 0;
    float peakRight = 0;
    while (done < frameCount) {
        const uint64_t read = FRing.ReadCount();
        const uint64_t* passEnd = FPassEnds.Front();
        if (passEnd && *passEnd <= read) {
            // The end of the file: rewind, and stop unless looping.
            FPassEnds.Pop();
            FBaseFrame = 0;
            FBaseRing = read;
            if (!FLoop->load(std::memory_order_relaxed)) {
                FState = TState::Stopped;
                break;
            }
            continue;
        }
        if (FStretched && FRing.Available() < LowWaterFrames && !passEnd)
            FFellBehind.store(true, std::memory_order_relaxed);
        uint64_t take = std::min<uint64_t>(uint64_t(frameCount - done), FRing.Available());
        if (passEnd)
            take = std::min(take, *passEnd - read);
        if (take == 0) {
            FUnderruns.fetch_add(1, std::memory_order_relaxed); // the rest is silence
            if (FStretched)
                FFellBehind.store(true, std::memory_order_relaxed);
            break;
        }
        for (uint64_t i = 0; i < take; ++i) {
            FGainNow += std::clamp(level - FGainNow, -gainStep, gainStep);
            float* out = stereo + 2 * (done + i);
            ShapeFrame(out, FRing.Peek(i));
            peakLeft = std::max(peakLeft, std::fabs(out[0]));
            peakRight = std::max(peakRight, std::fabs(out[1]));
            out[0] *= gain;
            out[1] *= gain;
        }
        FRing.Consume(take);
        done += int(take);
    }
    std::fill_n(stereo + 2 * done, size_t(frameCount - done) * 2, 0.0f);
    const uint64_t played = FRing.ReadCount() - FBaseRing;
    const double perOutputFrame = double(FStreamRate) / (double(FOutputRate) * FRenderRatio);
    const int64_t position = FBaseFrame + int64_t(double(played) * perOutputFrame);
    FPosition.store(std::min(position, FLength), std::memory_order_release);
    RecordPeak(clock + uint64_t(frameCount), peakLeft, peakRight);
    return done;
}

// One frame at the current level, cross-faded from the frames kept at a restart.
void TAudioStream::ShapeFrame(float* out, const float* in) noexcept {
    out[0] = in[0] * FGainNow;
    out[1] = in[1] * FGainNow;
    if (FFadeDone >= FFadeFrames)
        return;
    const float t = float(FFadeDone + 1) / float(FFadeFrames + 1);
    const bool old = FFadeDone < FFadeOutFrames;
    out[0] = out[0] * t + (old ? FFadeOut[2 * FFadeDone] * FGainNow * (1 - t) : 0.0f);
    out[1] = out[1] * t + (old ? FFadeOut[2 * FFadeDone + 1] * FGainNow * (1 - t) : 0.0f);
    ++FFadeDone;
}

void TAudioStream::RecordPeak(uint64_t clock, float left, float right) noexcept {
    const uint64_t packed =
        (uint64_t(uint32_t(clock)) << 32) | (uint64_t(PeakValue(left)) << 16) | PeakValue(right);
    FPeakSlots[FNextPeakSlot++ % FPeakSlots.size()].store(packed, std::memory_order_relaxed);
}

void TAudioStream::PeakLevels(uint64_t clock, uint64_t window, int& left, int& right) const {
    left = right = 0;
    for (const std::atomic<uint64_t>& slot : FPeakSlots) {
        const uint64_t packed = slot.load(std::memory_order_relaxed);
        const uint32_t age = uint32_t(clock) - uint32_t(packed >> 32);
        if (packed == 0 || age > window)
            continue;
        left = std::max(left, int((packed >> 16) & 0xFFFF));
        right = std::max(right, int(packed & 0xFFFF));
    }
}
