/*
 * Builds the preview panel in code and drives it from two timers: one polls the audio engine for
 * levels and position, the other cross-fades the muted pictures while the volume is zero.
 * DisplayWaveform and DisplayUnavailable fill the labels through DisplayHeader and give the file
 * to the waveform frame. FollowPlayback then starts the meter timer, which stops itself once
 * playback has ended and the levels read zero. Input reaches the main window only through the
 * stored callbacks: an event filter watches the play and stop pictures and the position bar, and
 * the volume slider reports each change.
 */
#include "preview/ui/SamplePreviewFrame.h"

#include "audio/AudioEngine.h"
#include "core/CRUtils.h"
#include "db/SampleCache.h"
#include "preview/ui/PreviewPalette.h"
#include "preview/ui/SongControls.h"
#include "preview/ui/VuFrame.h"
#include "preview/ui/WaveformFrame.h"
#include "widgets/ElidedLabel.h"
#include "widgets/WindowUtils.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString ReCycleFileType = QStringLiteral("ReCycle");
const QString RexPreviewFileName = QStringLiteral("RexPreview.wav");
const QString ZeroTime = QStringLiteral("0:00");
constexpr int PositionBarMaximum = 10000;
constexpr int MutedWidth = 91;
constexpr int MutedHeight = 17;

// The panel's pictures in the panel's colours.
QPixmap SvgPicture(const QString& resource, QSize size) {
    // The pixmap is cleared to transparent first, so a resource that cannot be opened still gives
    // an empty picture of the requested size.
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return picture;
    // The SVG's design colours are replaced with the current palette's before rendering, so each
    // picture follows the light or dark scheme.
    QSvgRenderer renderer(InPreviewColors(file.readAll(), CurrentPreviewColors()));
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

QLabel* NewPicture(const char* name, const QString& resource, QSize size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(SvgPicture(resource, size));
    label->setFixedSize(size);
    return label;
}

void SetBold(QWidget* widget) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

// Object names matter: PreviewStyleSheet selects #pnlWaveformHeader, #pnlInfo and #pnlVolume by
// them.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QHBoxLayout* NewRow(QWidget* parent, int spacing) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(spacing);
    return row;
}

} // namespace

// Maps a phase of 0..2255 to an alpha. Below 1000 the first picture holds (0); from 1000 to 1255
// it fades (BlendValue − 1000); above 1255 the second picture holds (255). Direction 1 mirrors the
// curve so the fade runs back. Phase 1135 gives 135 in direction 0 and 120 in direction 1.
int MutedBlendAlpha(int BlendValue, int BlendDirection) {
    int alpha = 0;
    if (BlendValue > 1255)
        alpha = 255;
    else if (BlendValue >= 1000)
        alpha = BlendValue - 1000;
    return BlendDirection == 1 ? 255 - alpha : alpha;
}

TSamplePreviewFrame::TSamplePreviewFrame(TAudioEngine& Audio, const QString& DataPath, QWidget* parent)
    : QWidget(parent), FAudio(Audio), FDataPath(DataPath) {
    setObjectName(QStringLiteral("SamplePreviewFrame"));
    pnlWaveform = Named(new QWidget(this), "pnlWaveform");
    FWaveFormFrame = new TWaveformFrame(Audio.Decoders());
    // A click on the waveform seeks the same way a press on the position bar does, starting
    // playback first when needed.
    FWaveFormFrame->SetOnPlaybackPositionClick([this](float NewPosition) { SeekTo(NewPosition); });
    AttachFrame(FWaveFormFrame, pnlWaveform);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(pnlWaveform, 1);
    left->addWidget(NewInfoRow());
    left->addWidget(NewPositionRow());
    FSongControls = new TSongControls(this);
    left->addWidget(FSongControls);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(left, 1);
    body->addWidget(NewVolumePanel());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(NewHeader());
    root->addLayout(body, 1);

    // Both muted pictures stay hidden; they serve only as sources for the cross-fade painted into
    // imgMuted.
    imgMuted1 = NewPicture("imgMuted1", QStringLiteral(":/images/preview-muted1.svg"),
                           QSize(MutedWidth, MutedHeight), this);
    imgMuted2 = NewPicture("imgMuted2", QStringLiteral(":/images/preview-muted2.svg"),
                           QSize(MutedWidth, MutedHeight), this);
    imgMuted1->hide();
    imgMuted2->hide();
    // pnlMuted exists only after NewPositionRow has run. Raising it keeps it stacked above the
    // other children of pnlVU.
    pnlMuted->raise();
    ApplyColors();

    tmrVU = Named(new QTimer(this), "tmrVU");
    tmrVU->setInterval(30);
    connect(tmrVU, &QTimer::timeout, this, [this] { tmrVUTimer(); });
    tmrMutedFade = Named(new QTimer(this), "tmrMutedFade");
    tmrMutedFade->setInterval(20);
    connect(tmrMutedFade, &QTimer::timeout, this, [this] { tmrMutedFadeTimer(); });
    // Runs last because it uses pnlMuted, the muted pictures and tmrMutedFade; it sets the muted
    // indicator for the slider's starting position.
    TrkVolumeChange();
}

TSamplePreviewFrame::~TSamplePreviewFrame() {
    tmrVU->stop();
}

QWidget* TSamplePreviewFrame::NewHeader() {
    pnlWaveformHeader = Named(new QWidget(this), "pnlWaveformHeader");
    // A plain QWidget paints its style-sheet background only with this attribute, and the header's
    // gradient needs it.
    pnlWaveformHeader->setAttribute(Qt::WA_StyledBackground);
    auto* row = NewRow(pnlWaveformHeader, 0);
    row->setContentsMargins(0, 1, 2, 1);
    auto* caption = Named(new QLabel(QStringLiteral("  Sample Preview"), pnlWaveformHeader), "lblHeader");
    SetBold(caption);
    auto* close = Named(new QToolButton(pnlWaveformHeader), "btnWaveformClose");
    close->setAutoRaise(true);
    close->setIcon(QIcon(SvgPicture(QStringLiteral(":/images/preview-close.svg"), QSize(12, 12))));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close the preview"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (FOnClosed)
            FOnClosed();
    });
    row->addWidget(caption, 1);
    row->addWidget(close);
    return pnlWaveformHeader;
}

QWidget* TSamplePreviewFrame::NewInfoRow() {
    auto* panel = Named(new QWidget(this), "pnlInfo");
    auto* row = NewRow(panel, 6);
    lblFilename = Named(new TElidedLabel(panel), "lblFilename");
    pnlFormat = Named(new QLabel(panel), "pnlFormat");
    SetBold(lblFilename);
    SetBold(pnlFormat);
    // 160 pixels, or wider where the desktop's bold font needs it for "44.1kHz 16bit Stereo".
    pnlFormat->setMinimumWidth(std::max(
        160, pnlFormat->fontMetrics().horizontalAdvance(QStringLiteral("Format: 44.1kHz 24bit Stereo  "))));
    row->addWidget(lblFilename, 1);
    row->addWidget(pnlFormat);
    return panel;
}

QWidget* TSamplePreviewFrame::NewPositionRow() {
    auto* panel = Named(new QWidget(this), "pnlPosition");
    auto* row = NewRow(panel, 4);
    imgPlay = NewPicture("imgPlay", QStringLiteral(":/images/preview-play.svg"), QSize(16, 16), panel);
    imgStop = NewPicture("imgStop", QStringLiteral(":/images/preview-stop.svg"), QSize(16, 16), panel);
    imgPlay->setToolTip(QStringLiteral("Play"));
    imgStop->setToolTip(QStringLiteral("Stop"));
    lblPosition = Named(new QLabel(ZeroTime, panel), "lblPosition");
    trkPlaybackPosition = Named(new QSlider(Qt::Horizontal, panel), "trkPlaybackPosition");
    // With 10000 steps, a position in 0..1 maps to the bar with four decimal places of resolution.
    trkPlaybackPosition->setRange(0, PositionBarMaximum);
    trkPlaybackPosition->setFocusPolicy(Qt::NoFocus);
    lblDuration = Named(new QLabel(ZeroTime, panel), "lblDuration");
    pnlVU = Named(new QWidget(panel), "pnlVU");
    // The meter area is as wide as the muted picture and 4 pixels taller, so the indicator laid
    // over it fits exactly.
    pnlVU->setFixedSize(MutedWidth, MutedHeight + 4);
    FVuFrame = new TVuFrame;
    AttachFrame(FVuFrame, pnlVU);
    // Must follow setFixedSize, because the indicator centres itself using pnlVU's height at this
    // moment.
    NewMutedIndicator(pnlVU);
    for (QWidget* picture : {imgPlay, imgStop}) {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }
    trkPlaybackPosition->installEventFilter(this);
    row->addWidget(imgPlay);
    row->addWidget(imgStop);
    row->addWidget(lblPosition);
    row->addWidget(trkPlaybackPosition, 1);
    row->addWidget(lblDuration);
    row->addWidget(pnlVU);
    return panel;
}

void TSamplePreviewFrame::NewMutedIndicator(QWidget* Over) {
    pnlMuted = Named(new QWidget(Over), "pnlMuted");
    // With pnlVU 21 pixels high, the 17-pixel indicator sits at y = (21 − 17) / 2 = 2.
    pnlMuted->setGeometry(0, (Over->height() - MutedHeight) / 2, MutedWidth, MutedHeight);
    imgMuted = Named(new QLabel(pnlMuted), "imgMuted");
    imgMuted->setGeometry(0, 0, MutedWidth, MutedHeight);
    pnlMuted->hide();
}

QWidget* TSamplePreviewFrame::NewVolumePanel() {
    pnlVolume = Named(new QWidget(this), "pnlVolume");
    pnlVolume->setFixedWidth(26);
    auto* column = new QVBoxLayout(pnlVolume);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto* icon =
        NewPicture("imgVolumeIcon", QStringLiteral(":/images/preview-volume.svg"), QSize(16, 16), pnlVolume);
    TrkVolume = Named(new QSlider(Qt::Vertical, pnlVolume), "TrkVolume");
    TrkVolume->setRange(0, 100);
    TrkVolume->setToolTip(QStringLiteral("Volume"));
    TrkVolume->setAccessibleName(QStringLiteral("Volume"));
    connect(TrkVolume, &QSlider::valueChanged, this, [this] { TrkVolumeChange(); });
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(TrkVolume, 1, Qt::AlignHCenter);
    return pnlVolume;
}

void TSamplePreviewFrame::ApplyColors() {
    // The window colours fill the panel through autoFillBackground; the style sheet covers the
    // header, the bars and the sliders.
    const TPreviewColors colors = CurrentPreviewColors();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.Background);
    palette.setColor(QPalette::WindowText, colors.Foreground);
    setPalette(palette);
    setAutoFillBackground(true);
    setStyleSheet(PreviewStyleSheet(colors));
}

void TSamplePreviewFrame::Clear() {
    tmrVU->stop();
    lblFilename->clear();
    pnlFormat->clear();
    lblDuration->setText(ZeroTime);
    lblPosition->setText(ZeroTime);
    FWaveFormFrame->SetFilename(QString());
    trkPlaybackPosition->setValue(0);
    // The meters are zeroed directly, because the timer that would have carried them down has just
    // been stopped.
    FVuFrame->SetLevelL(0);
    FVuFrame->SetLevelR(0);
}

QString TSamplePreviewFrame::FormatSummary(const TSampleData& SampleData) {
    QString summary;
    // Each field is left out when it is zero, and with all three zero the text is "Undefined".
    // Spaces inside the sample-rate text are removed.
    if (SampleData.SampleRate != 0)
        summary += SampleRateToText(SampleData.SampleRate).remove(QLatin1Char(' ')) + QLatin1Char(' ');
    if (SampleData.BitsPerSample != 0)
        summary += QString::number(SampleData.BitsPerSample) + QStringLiteral("bit ");
    if (SampleData.Channels != 0) {
        summary += ChannelsToText(SampleData.Channels);
        // More than two channels get a "ch" suffix, as in "6ch".
        if (SampleData.Channels > 2)
            summary += QStringLiteral("ch");
    }
    return summary.isEmpty() ? QStringLiteral("Undefined") : summary;
}

QString TSamplePreviewFrame::DisplayHeader(const TSampleData& SampleData) {
    QString folder = SampleData.Path;
    // A slash is added only when Path lacks one, so "/loops" and "/loops/" both give
    // "/loops/kick.wav".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + SampleData.Name + QLatin1Char('.') + SampleData.Extension;
    lblFilename->setText(path);
    pnlFormat->setText(QStringLiteral("Format: ") + FormatSummary(SampleData));
    SetDuration(SampleData.Duration);
    return path;
}

void TSamplePreviewFrame::DisplayUnavailable(const TSampleData& SampleData, const QString& Why) {
    DisplayHeader(SampleData);
    FWaveFormFrame->ShowUnavailable(Why);
    FollowPlayback(); // the meters fall and the position returns to the start
}

void TSamplePreviewFrame::DisplayWaveform(const TSampleData& SampleData) {
    const QString path = DisplayHeader(SampleData);
    // REX loops are shown from their rendered preview file.
    if (SampleData.FileType == ReCycleFileType)
        FWaveFormFrame->SetFilename(FDataPath + QLatin1Char('/') + RexPreviewFileName);
    else
        FWaveFormFrame->SetFilename(path);
    // Playback is followed only when the waveform frame reports a file name.
    if (!FWaveFormFrame->Filename().isEmpty())
        FollowPlayback();
}

void TSamplePreviewFrame::FollowPlayback() {
    if (!tmrVU->isActive())
        tmrVU->start();
}

void TSamplePreviewFrame::SetDuration(int Milliseconds) {
    // Rounded to whole seconds: 1600 ms shows 2 seconds and 1400 ms shows 1.
    lblDuration->setText(DurationToClockText(std::lrint(Milliseconds / 1000.0)));
    FWaveFormFrame->SetLength(Milliseconds);
}

void TSamplePreviewFrame::SeekTo(float Position) {
    // The play request runs synchronously, so IsPlaying is read again afterwards. If playback did
    // not start, the seek is dropped.
    if (!FAudio.IsPlaying() && FOnPlayRequested)
        FOnPlayRequested();
    if (FAudio.IsPlaying())
        FAudio.SetPosition(Position);
}

bool TSamplePreviewFrame::eventFilter(QObject* watched, QEvent* event) {
    // The second press of a double click is a press like the first.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (watched == trkPlaybackPosition) {
        // A press seeks straight to the pressed point instead of paging the bar.
        const int width = trkPlaybackPosition->width();
        // A press at x = 150 on a 300-pixel bar seeks to 0.5. A zero width is skipped rather than
        // divided by.
        if (width > 0)
            SeekTo(float(press->position().x() / width));
        // Every press on the bar, with any button, is consumed, so the slider never pages or drags
        // by itself.
        return true;
    }
    // Only left presses act on the pictures, and the event still goes on to default handling
    // afterwards.
    if (press->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    if (watched == imgPlay && FOnPlayRequested)
        FOnPlayRequested();
    else if (watched == imgStop && FOnStopRequested)
        FOnStopRequested();
    return QWidget::eventFilter(watched, event);
}

void TSamplePreviewFrame::TrkVolumeChange() {
    const int position = TrkVolume->value();
    if (FOnVolumeChanged)
        FOnVolumeChanged(position);
    // Volume 0 shows the muted indicator over the meters.
    pnlMuted->setVisible(position == 0);
    // The phase restarts, so every mute begins by holding the first picture.
    FBlendValue = 0;
    FBlendDirection = 0;
    if (position == 0) {
        imgMuted->setPixmap(imgMuted1->pixmap());
        tmrMutedFade->start();
    } else {
        tmrMutedFade->stop();
    }
}

void TSamplePreviewFrame::tmrMutedFadeTimer() {
    const int alpha = MutedBlendAlpha(FBlendValue, FBlendDirection);
    QPixmap frame(MutedWidth, MutedHeight);
    QPainter painter(&frame);
    painter.drawPixmap(0, 0, imgMuted1->pixmap());
    painter.setOpacity(alpha / 255.0);
    painter.drawPixmap(0, 0, imgMuted2->pixmap());
    painter.end();
    imgMuted->setPixmap(frame);
    // At 15 per 20 ms tick, one direction lasts 151 ticks, about 3 s. Each hold lasts about 1.3 s,
    // and each fade takes 17 ticks, about 0.34 s.
    FBlendValue += 15;
    // Past 2255 the phase wraps and the direction flips, so the next pass fades back from the
    // second picture to the first.
    if (FBlendValue > 2255) {
        FBlendValue = 0;
        FBlendDirection = 1 - FBlendDirection;
    }
}

void TSamplePreviewFrame::tmrVUTimer() {
    int left = 0;
    int right = 0;
    FAudio.GetVULevel(left, right);
    FVuFrame->SetLevelL(left);
    FVuFrame->SetLevelR(right);
    // The timer stops only once nothing plays and both levels are zero, so the meters first decay
    // to rest.
    if (!FAudio.IsPlaying() && left == 0 && right == 0)
        tmrVU->stop(); // this last turn shows where it stopped
    // With no file shown, the bar and label stay at the start instead of reading the engine's
    // position.
    if (FWaveFormFrame->Filename().isEmpty()) {
        trkPlaybackPosition->setValue(0);
        SetPositionText(ZeroTime);
        return;
    }
    const float position = FAudio.Position();
    // A position of 0.25 sets the bar to 2500 of 10000.
    trkPlaybackPosition->setValue(int(std::lrint(double(position) * PositionBarMaximum)));
    FWaveFormFrame->DrawPlaybackPosition(position);
    SetPositionText(DurationToClockText(FAudio.PositionInSeconds()));
}

// The meter timer runs every 30 ms; the label is only touched when its text changes.
void TSamplePreviewFrame::SetPositionText(const QString& Text) {
    if (lblPosition->text() != Text)
        lblPosition->setText(Text);
}
