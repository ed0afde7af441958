#pragma once

#include "preview/PreviewColors.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class TAudioDecoders;
class TDrawWaveformThread;
class TWaveformImage;

// The amplitude outline of one audio file, drawn by a worker thread, with a red
// playback line and click-to-seek. A new file name or a new size asks the running
// worker to stop and starts a fresh one once it has ended; the user-interface
// thread never waits for a worker, except for the last one when the frame is
// destroyed, which ends within one block of samples.
class TWaveformFrame : public QWidget {
public:
    // NewPosition is the clicked x as a fraction of the picture's width.
    using TPlaybackPositionClickEvent = std::function<void(float NewPosition)>;

    // Decoders must outlive the frame: the worker opens its own stream through them.
    explicit TWaveformFrame(const TAudioDecoders& Decoders, QWidget* parent = nullptr);
    ~TWaveformFrame() override;

    const QString& Filename() const { return FFilename; }
    // An equal name (compared exactly) keeps the current picture and worker.
    void SetFilename(const QString& Value);
    // No waveform but a message that stays until another file is shown (a
    // sample on a drive that is not connected).
    void ShowUnavailable(const QString& Message);
    bool ShowsUnavailable() const { return !FUnavailable.isEmpty(); }
    void SetOnPlaybackPositionClick(TPlaybackPositionClickEvent Handler) {
        FOnPlaybackPositionClick = std::move(Handler);
    }

    // The outline coloured by sound or plain (at first); a change draws it again.
    void SetBySound(bool Value);
    bool BySound() const { return FBySound; }

    // Moves the playback line (APosition 0..1); only over a complete outline.
    void DrawPlaybackPosition(float APosition);
    // How long the shown sound plays, for the words a screen reader speaks.
    void SetLength(int milliseconds) { FLengthMs = milliseconds; }
    // "0:01 of 0:04": where the playback line stands in the sound's length.
    QString PositionText() const;

    // What the view shows: the outline is complete, and the pictures behind Image1.
    bool Complete() const { return FComplete; }
    bool WorkerRunning() const { return FDrawWaveformThread != nullptr; }
    const QImage& OffscreenPicture() const { return FOffscreen; }
    const QImage& DisplayedPicture() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RestartView();
    void StartWorker();
    void StopWorker();
    void FreeWorker();
    void WorkerEnded(quint64 Generation);
    void tmrGuiUpdateTimer();
    void ShowProgress(const QString& Status, int Progress);
    void ShowMessage(const QString& Message);
    void ShowPicture(QImage Picture);
    void CentreLabels();
    void Image1MouseDown(int X);
    QSize PictureSize() const;

    const TAudioDecoders& FDecoders;
    TPreviewColors FColors;
    bool FBySound = false;
    std::unique_ptr<TDrawWaveformThread> FDrawWaveformThread;
    quint64 FWorkerGeneration = 0;
    bool FWorkerStopping = false; // asked to end; freed when its run has ended
    bool FStartPending = false;   // start a worker for FFilename once the stopping one is freed
    QString FFilename;
    QString FUnavailable; // shown instead of a waveform
    TPlaybackPositionClickEvent FOnPlaybackPositionClick;
    int FLastPlaybackPosition = -1;
    float FPosition = 0;
    int FLengthMs = 0;
    bool FComplete = false;
    QImage FOffscreen;

    TWaveformImage* Image1;
    QLabel* lblProgress;
    QProgressBar* ProgressBar;
    QLabel* lblMessage;
    QTimer* tmrGuiUpdate;
};
