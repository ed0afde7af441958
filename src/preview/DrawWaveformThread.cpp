/*
 * Draws one waveform off the user-interface thread: run calls Generate, which opens a decoder,
 * feeds its frames block by block into a TWaveformOutline and paints the outline into the picture.
 * The owner polls the stop flag, state, outcome and progress, which are atomics. The status texts
 * and the finished picture sit behind FLock and are copied or taken out under it. run stores
 * FState last, after the outcome, so an owner that sees FinishedRunning also sees the outcome. A
 * stop request discards the picture and leaves the outcome at Working.
 */
#include "preview/DrawWaveformThread.h"

#include "audio/AudioDecoders.h"
#include "preview/PreviewColors.h"
#include "preview/WaveformOutline.h"

#include <QMutexLocker>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

const QString TDrawWaveformThread::GeneratingText = QStringLiteral("Generating preview...");
const QString TDrawWaveformThread::FinishedText = QStringLiteral("Finished");
const QString TDrawWaveformThread::FailedText = QStringLiteral("No waveform preview available");

// Example: a stereo frame is 8 bytes, so 2048 / 8 gives 256 frames; six channels make 24-byte
// frames, 2048 - 8 = 2040 bytes, 85 frames. The max keeps one frame when a frame is wider than the
// block.
int WaveformBlockFrames(int Channels) {
    constexpr int blockBytes = 2048;
    const int frameBytes = 4 * Channels;
    return std::max(1, (blockBytes - blockBytes % frameBytes) / frameBytes);
}

TDrawWaveformThread::TDrawWaveformThread(const TAudioDecoders& Decoders, const QString& AFileName, int AWidth,
                                         int AHeight, const TPreviewColors& Colors, bool BySound)
    : FDecoders(Decoders), FFileName(AFileName), FWidth(AWidth), FHeight(AHeight), FColors(Colors),
      FBySound(BySound) {}

TDrawWaveformThread::~TDrawWaveformThread() {
    // The stop request comes before wait, because the run only ends early when it sees that
    // request between blocks.
    Terminate();
    wait();
    // wait() orders the run before what follows only through Qt's own locks;
    // loading the run's last store orders it by the language's rules as well,
    // also for the thread sanitizer, before the members (the stream) go.
    (void)State();
}

QString TDrawWaveformThread::Status() const {
    QMutexLocker locker(&FLock);
    return FStatus;
}

QString TDrawWaveformThread::Message() const {
    QMutexLocker locker(&FLock);
    return FMessage;
}

QImage TDrawWaveformThread::TakePicture() {
    QMutexLocker locker(&FLock);
    // The picture is moved out and an empty image is left behind, so a second call returns an
    // empty picture.
    return std::exchange(FPicture, QImage());
}

void TDrawWaveformThread::SetStatus(const QString& AStatus, const QString& AMessage) {
    QMutexLocker locker(&FLock);
    FStatus = AStatus;
    FMessage = AMessage;
}

void TDrawWaveformThread::run() {
    FState = TState::Running;
    if (!Terminated()) {
        SetStatus(GeneratingText);
        QImage picture(FWidth, FHeight, QImage::Format_RGB32);
        bool success = false;
        try {
            success = Generate(picture);
        } catch (const std::exception&) {
            // A decoder that fails while reading ends the outline like the end of the data.
            success = false;
        }
        // The decoder is released here on the worker thread once reading is over, whatever the
        // outcome.
        FStream.reset();
        if (Terminated()) {
            // The picture is discarded: nobody waits for it any more.
        } else if (success) {
            {
                QMutexLocker locker(&FLock);
                FPicture = std::move(picture);
                FStatus = FinishedText;
            }
            FOutcome = TOutcome::Drawn;
        } else {
            // On failure the status stays at the generating text, and the message carries the
            // reason.
            SetStatus(GeneratingText, FailedText);
            FOutcome = TOutcome::Failed;
        }
    }
    FState = TState::FinishedRunning;
}

bool TDrawWaveformThread::Generate(QImage& Picture) {
    Picture.fill(FColors.Background);
    // Terminated is tested again after the open, so a stop requested during the open skips all
    // reading.
    if (Terminated() || !OpenStream() || Terminated())
        return false;
    TWaveformOutline outline(FWidth, FHeight, FStreamLengthInSamples / FNumChannels);
    if (FBySound)
        outline.MeasureBands(FStream->SampleRate(), FNumChannels);
    if (outline.HasOutline())
        DrawOutline(outline);
    if (Terminated())
        return false;
    QPainter painter(&Picture);
    outline.Draw(painter, FColors);
    return true;
}

bool TDrawWaveformThread::OpenStream() {
    try {
        FStream = FDecoders.Open(FFileName);
    } catch (const std::exception&) {
        return false;
    }
    FNumChannels = FStream->Channels();
    if (FNumChannels <= 0)
        return false;
    // A negative reported length counts as zero, which makes the open fail.
    FStreamLengthInSamples = std::max<int64_t>(FStream->LengthInFrames(), 0) * FNumChannels;
    FStreamLengthInBytes = FStreamLengthInSamples * 4;
    return FStreamLengthInBytes > 0;
}

void TDrawWaveformThread::DrawOutline(TWaveformOutline& Outline) {
    const int channels = FNumChannels;
    const int blockFrames = WaveformBlockFrames(channels);
    std::vector<float> buffer(size_t(blockFrames) * size_t(channels));
    // The first frame's first channel value starts the outline before any block is added.
    if (FStream->Read(buffer.data(), 1) < 1)
        return;
    Outline.Start(buffer[0]);
    // That first frame is counted here, so progress reaches 100 once every reported frame has been
    // read.
    int64_t bytesRead = 4 * channels;
    for (;;) {
        const int64_t frames = FStream->Read(buffer.data(), blockFrames);
        if (frames < 1)
            return;
        Outline.Add(buffer.data(), frames, channels);
        // A block is at most 512 frames: a stop request is seen within microseconds.
        if (Terminated())
            return;
        bytesRead += frames * 4 * channels;
        // Example: 1000000 of 4000000 bytes read gives 25; the clamp keeps the value in 0..100
        // when more is read than the length reported.
        const double percent = 100.0 / double(FStreamLengthInBytes) * double(bytesRead);
        FProgress.store(int(std::clamp<long>(std::lrint(percent), 0, 100)), std::memory_order_relaxed);
    }
}
