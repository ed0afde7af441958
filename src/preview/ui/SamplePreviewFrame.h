#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QSlider;
class QTimer;
class TAudioEngine;
class TElidedLabel;
class TSongControls;
class TVuFrame;
class TWaveformFrame;
struct TSampleData;

// The preview panel: the focused sample's name, format, duration and waveform,
// play and stop pictures, the playback position, the level meters and the volume
// slider with its muted indicator. It holds no audio of its own: it shows what the
// engine plays, and the main window decides when to play through the callbacks.
class TSamplePreviewFrame : public QWidget {
public:
    // Audio must outlive the panel. DataPath is the data folder, where REX loops
    // are rendered to "RexPreview.wav" before they are shown.
    TSamplePreviewFrame(TAudioEngine& Audio, const QString& DataPath, QWidget* parent = nullptr);
    ~TSamplePreviewFrame() override;

    // The header's close button.
    void SetOnClosed(std::function<void()> Handler) { FOnClosed = std::move(Handler); }
    // The slider's position whenever the volume slider changes.
    void SetOnVolumeChanged(std::function<void(int)> Handler) { FOnVolumeChanged = std::move(Handler); }
    // The main window's Play and Stop commands: the play and stop pictures run them,
    // and seeking runs Play first when nothing plays. Called synchronously.
    void SetOnPlayRequested(std::function<void()> Handler) { FOnPlayRequested = std::move(Handler); }
    void SetOnStopRequested(std::function<void()> Handler) { FOnStopRequested = std::move(Handler); }

    // Empties the labels, blanks the waveform and stops the meters. Never waits for
    // the waveform worker.
    void Clear();
    void DisplayWaveform(const TSampleData& SampleData);
    // The sample's name and format, and why it cannot be heard in place of its waveform.
    void DisplayUnavailable(const TSampleData& SampleData, const QString& Why);
    // The meters and the position follow what plays from now on, until it has
    // stopped and the meters have fallen to nothing; then nothing runs.
    void FollowPlayback();
    // The length shown for what plays, in milliseconds (a loop stretched to the song's tempo).
    void SetDuration(int Milliseconds);
    // Seeks to Position (0..1), starting the focused sample first when nothing plays.
    void SeekTo(float Position);

    // The slider whose position the main window keeps with its layout.
    QSlider* VolumeSlider() const { return TrkVolume; }
    TWaveformFrame* WaveformFrame() const { return FWaveFormFrame; }
    TVuFrame* VuFrame() const { return FVuFrame; }
    // The row that fits previews to the song.
    TSongControls* SongControls() const { return FSongControls; }

    // "48kHz 24bit 6ch", "44.1kHz 16bit Stereo", or "Undefined".
    static QString FormatSummary(const TSampleData& SampleData);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* NewHeader();
    QWidget* NewInfoRow();
    QWidget* NewPositionRow();
    QWidget* NewVolumePanel();
    void NewMutedIndicator(QWidget* Over);
    void ApplyColors();
    void TrkVolumeChange();
    void tmrVUTimer();
    void tmrMutedFadeTimer();
    void SetPositionText(const QString& Text);
    // Shows the sample's file name, format and length; returns its path.
    QString DisplayHeader(const TSampleData& SampleData);

    TAudioEngine& FAudio;
    QString FDataPath;
    TWaveformFrame* FWaveFormFrame;
    TVuFrame* FVuFrame;
    TSongControls* FSongControls;
    std::function<void()> FOnClosed;
    std::function<void(int)> FOnVolumeChanged;
    std::function<void()> FOnPlayRequested;
    std::function<void()> FOnStopRequested;
    int FBlendValue = 0;
    int FBlendDirection = 0;

    QWidget* pnlWaveformHeader;
    QWidget* pnlWaveform;
    QLabel* imgMuted1;
    QLabel* imgMuted2;
    QWidget* pnlVolume;
    QSlider* TrkVolume;
    TElidedLabel* lblFilename;
    QLabel* pnlFormat;
    QLabel* imgPlay;
    QLabel* imgStop;
    QLabel* lblPosition;
    QSlider* trkPlaybackPosition;
    QLabel* lblDuration;
    QWidget* pnlVU;
    QWidget* pnlMuted;
    QLabel* imgMuted;
    QTimer* tmrVU;
    QTimer* tmrMutedFade;
};

// The muted indicator's cross-fade: the constant alpha of the second picture for
// a phase value, holding each picture for 1000 phases and fading over 255.
int MutedBlendAlpha(int BlendValue, int BlendDirection);
