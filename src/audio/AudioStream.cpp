#include "audio/AudioStream.h"

#include "audio/StereoMix.h"

#include <chrono>
#include <cmath>
#include <soxr.h>

namespace {

constexpr int64_t ChunkFrames = 1024;
constexpr uint64_t PrefillFrames = 4096;
constexpr uint32_t PlaybackRingFrames = 1 << 14; // about a third of a second

uint32_t PeakValue(float level) {
    return uint32_t(std::min(level, 1.0f) * 32768.0f + 0.5f);
}

} // namespace

// A stream that is never played needs no ring: the scanner opens thousands of them.
TAudioStream::TAudioStream(std::unique_ptr<TAudioDecoder> decoder)
    : FDecoder(std::move(decoder)), FStreamRate(FDecoder->SampleRate()), FOutputRate(0),
      FLength(std::max<int64_t>(FDecoder->LengthInFrames(), 0)), FRing(1) {}

TAudioStream::TAudioStream(std::unique_ptr<TAudioDecoder> decoder, int outputRate,
                           const std::atomic<bool>& loop)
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
    Prefill();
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

void TAudioStream::Play(bool restart) {
    // A stream that is not playing and stands at 0 already holds its opening frames.
    if (restart && (State() == TState::Playing || PositionInFrames() != 0))
        RestartAt(0);
    FState = TState::Playing;
}

// Throws away what was decoded ahead and continues decoding at frame.
void TAudioStream::RestartAt(int64_t frame) {
    std::lock_guard feed(FFeedLock);
    std::lock_guard render(FRenderLock);
    if (!FDecoder->Seek(frame))
        frame = 0;
    FRing.Clear();
    FPassEnds.Clear();
    if (FResampler)
        soxr_clear(FResampler);
    FPassFrames = 0;
    FPassFromStart = frame == 0;
    FIdle = false;
    FBaseFrame = frame;
    FBaseRing = FRing.ReadCount();
    FPosition = frame;
    Prefill();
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
    const uint64_t room = FResampler ? FResampled.size() / 2 : uint64_t(ChunkFrames);
    if (FIdle || FPassEnds.Full() || FRing.Free() < room)
        return false;
    const int64_t frames = FDecoder->Read(FDecoded.data(), ChunkFrames);
    if (frames <= 0)
        return FinishPass();
    FPassFrames += frames;
    MixToStereo(FDecoded.data(), FDecoder->Channels(), int(frames), FStereo.data());
    WriteResampled(FStereo.data(), size_t(frames));
    return true;
}

// Marks the end of the file in the ring and starts the next pass at frame 0.
bool TAudioStream::FinishPass() {
    if (FResampler) {
        size_t flushed = 0;
        do {
            soxr_process(FResampler, nullptr, 0, nullptr, FResampled.data(), FResampled.size() / 2, &flushed);
            FRing.Write(FResampled.data(), flushed);
        } while (flushed > 0 && FRing.Free() >= FResampled.size() / 2);
        soxr_clear(FResampler);
    }
    FPassEnds.Push(FRing.WriteCount());
    if (FPassFrames == 0 && FPassFromStart) {
        FIdle = true; // an empty file would otherwise end over and over
        return false;
    }
    FPassFrames = 0;
    FPassFromStart = true;
    if (!FDecoder->Seek(0)) {
        FIdle = true;
        return false;
    }
    return true;
}

void TAudioStream::WriteResampled(const float* stereo, size_t frames) {
    if (!FResampler) {
        FRing.Write(stereo, frames);
        return;
    }
    size_t used = 0;
    size_t made = 0;
    soxr_process(FResampler, stereo, frames, &used, FResampled.data(), FResampled.size() / 2, &made);
    FRing.Write(FResampled.data(), made);
}

void TAudioStream::Render(float* stereo, int frameCount, float gain, uint64_t clock) noexcept {
    if (State() != TState::Playing || !FRenderLock.try_lock()) {
        std::fill_n(stereo, size_t(frameCount) * 2, 0.0f);
        return;
    }
    std::lock_guard render(FRenderLock, std::adopt_lock);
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
        uint64_t take = std::min<uint64_t>(uint64_t(frameCount - done), FRing.Available());
        if (passEnd)
            take = std::min(take, *passEnd - read);
        if (take == 0)
            break; // the feeder is behind: the rest is silence
        for (uint64_t i = 0; i < take; ++i) {
            const float* frame = FRing.Peek(i);
            peakLeft = std::max(peakLeft, std::fabs(frame[0]));
            peakRight = std::max(peakRight, std::fabs(frame[1]));
            stereo[2 * (done + i)] = frame[0] * gain;
            stereo[2 * (done + i) + 1] = frame[1] * gain;
        }
        FRing.Consume(take);
        done += int(take);
    }
    std::fill_n(stereo + 2 * done, size_t(frameCount - done) * 2, 0.0f);
    const uint64_t played = FRing.ReadCount() - FBaseRing;
    const int64_t position = FBaseFrame + int64_t(played * uint64_t(FStreamRate) / uint64_t(FOutputRate));
    FPosition.store(std::min(position, FLength), std::memory_order_release);
    RecordPeak(clock + uint64_t(frameCount), peakLeft, peakRight);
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
