#pragma once

#include "preview/PreviewColors.h"

#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>

class TAudioDecoder;
class TAudioDecoders;
class TWaveformOutline;

// Decodes one audio file through a decoding stream of its own and draws its
// outline into a picture of its own, off the user-interface thread, coloured by
// sound (each column tinted by its band balance) or plain. The frame
// polls Outcome and Progress; Status and Message are the texts it shows. The
// picture is handed over once the outcome is Drawn. Nothing here touches a widget.
class TDrawWaveformThread : public QThread {
public:
    enum class TState : int { Created = 0, Running = 1, FinishedRunning = 2 };
    // What the run came to: still working, a picture, or no picture (Message says why).
    enum class TOutcome : int { Working, Drawn, Failed };

    static const QString GeneratingText; // "Generating preview..."
    static const QString FinishedText;   // "Finished"
    static const QString FailedText;     // "No waveform preview available"

    // Decoders must outlive the thread. Start it with start(QThread::LowPriority).
    TDrawWaveformThread(const TAudioDecoders& Decoders, const QString& AFileName, int AWidth, int AHeight,
                        const TPreviewColors& Colors, bool BySound);
    // Asks the run to end and waits for it: quick, as the run tests the request after every value.
    ~TDrawWaveformThread() override;

    // Asks the run to end early; does not wait.
    void Terminate() { FTerminated.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }

    TState State() const { return FState.load(); }
    TOutcome Outcome() const { return FOutcome.load(); }
    QString Status() const;
    QString Message() const;
    int Progress() const { return FProgress.load(std::memory_order_relaxed); }
    // The finished picture, once the outcome is Drawn; empty before.
    QImage TakePicture();

protected:
    void run() override;

private:
    bool Generate(QImage& Picture);
    bool OpenStream();
    void DrawOutline(TWaveformOutline& Outline);
    void SetStatus(const QString& AStatus, const QString& AMessage = {});

    const TAudioDecoders& FDecoders;
    QString FFileName;
    int FWidth;
    int FHeight;
    TPreviewColors FColors;
    bool FBySound;
    std::unique_ptr<TAudioDecoder> FStream;
    int64_t FStreamLengthInBytes = 0;
    int FNumChannels = 0;
    int64_t FStreamLengthInSamples = 0; // float values: bytes / 4

    std::atomic<bool> FTerminated = false;
    std::atomic<TState> FState = TState::Created;
    std::atomic<TOutcome> FOutcome = TOutcome::Working;
    std::atomic<int> FProgress = 0;
    mutable QMutex FLock; // held only to copy the texts and the picture
    QString FStatus;
    QString FMessage;
    QImage FPicture;
};

// Frames per read: blocks of at most 2048 bytes of 4-byte values, a whole number of frames.
int WaveformBlockFrames(int Channels);
