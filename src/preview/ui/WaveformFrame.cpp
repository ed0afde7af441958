/*
 * Shows a sample's waveform, drawn by a TDrawWaveformThread worker. RestartView clears the picture
 * and starts a worker whenever the file, the by-sound mode or the size changes; a 200 ms timer
 * polls the worker for progress and its outcome. A drawn picture is kept clean in FOffscreen, and
 * a copy is shown in TWaveformImage, where DrawPlaybackPosition draws a one-pixel line. A worker
 * is stopped without waiting; a generation number and FStartPending start the next worker only
 * once the stopping one has finished. Clicks are reported as a fraction of the picture's width.
 */
#include "preview/ui/WaveformFrame.h"

#include "core/CRUtils.h"
#include "preview/DrawWaveformThread.h"
#include "preview/ui/PreviewPalette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <cmath>

// The visible picture: a bitmap of its own that the playback line is drawn on.
class TWaveformImage : public QWidget {
public:
    explicit TWaveformImage(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        // The widget paints every pixel itself, so Qt erases nothing before paintEvent.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QImage Picture;
    QColor Background;
    std::function<void(int X)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // Filling first covers any part of the rectangle that Picture lacks, such as a null
        // Picture before the first restart.
        painter.fillRect(event->rect(), Background);
        painter.drawImage(event->rect().topLeft(), Picture, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (OnMouseDown)
            OnMouseDown(qRound(event->position().x()));
    }
};

namespace {

// The gap between the frame's edge and the picture on each side.
constexpr int ImageMargin = 3;

QPalette TextPalette(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

TWaveformFrame::TWaveformFrame(const TAudioDecoders& Decoders, QWidget* parent)
    : QWidget(parent), FDecoders(Decoders), FColors(CurrentPreviewColors()) {
    setObjectName(QStringLiteral("WaveformFrame"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FColors.Background);
    setPalette(palette);

    Image1 = new TWaveformImage(this);
    Image1->Background = FColors.Background;
    Image1->OnMouseDown = [this](int X) { Image1MouseDown(X); };

    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setPalette(TextPalette(lblProgress, FColors.Foreground));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedSize(150, 15);
    ProgressBar->setTextVisible(false);
    // The worker's Progress is shown against this 0–100 range.
    ProgressBar->setRange(0, 100);
    ProgressBar->setStyleSheet(PreviewStyleSheet(FColors));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    lblMessage->setFont(bold);
    lblMessage->setPalette(TextPalette(lblMessage, FColors.Foreground));

    // Each stays hidden until ShowProgress or ShowMessage needs it.
    lblProgress->hide();
    ProgressBar->hide();
    lblMessage->hide();

    tmrGuiUpdate = new QTimer(this);
    tmrGuiUpdate->setObjectName(QStringLiteral("tmrGuiUpdate"));
    tmrGuiUpdate->setInterval(200);
    connect(tmrGuiUpdate, &QTimer::timeout, this, [this] { tmrGuiUpdateTimer(); });
}

TWaveformFrame::~TWaveformFrame() {
    FreeWorker();
}

const QImage& TWaveformFrame::DisplayedPicture() const {
    return Image1->Picture;
}

QSize TWaveformFrame::PictureSize() const {
    return Image1->size();
}

void TWaveformFrame::SetFilename(const QString& Value) {
    // The same file again is ignored unless an unavailable message is shown, so a sample that can
    // be reached again is redrawn.
    if (Value == FFilename && FUnavailable.isEmpty())
        return;
    FFilename = Value;
    FUnavailable.clear();
    RestartView();
}

void TWaveformFrame::ShowUnavailable(const QString& Message) {
    // With no file name, RestartView shows the message and starts no worker.
    FFilename.clear();
    FUnavailable = Message;
    RestartView();
}

void TWaveformFrame::SetBySound(bool Value) {
    if (Value == FBySound)
        return;
    FBySound = Value;
    RestartView();
}

void TWaveformFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A 300×100 frame gives a picture at (3,3), 294×94.
    Image1->setGeometry(rect().adjusted(ImageMargin, ImageMargin, -ImageMargin, -ImageMargin));
    CentreLabels();
    RestartView();
}

void TWaveformFrame::CentreLabels() {
    const QRect picture = Image1->geometry();
    const QPoint centre = picture.center();
    lblProgress->adjustSize();
    lblMessage->adjustSize();
    // At least the picture's width, so the centred text lines up over the picture.
    lblProgress->setFixedWidth(std::max(lblProgress->sizeHint().width(), picture.width()));
    // The status text sits just above the centre and the bar 2 pixels below it.
    lblProgress->move(picture.left(), centre.y() - 2 - lblProgress->height());
    ProgressBar->move(centre.x() - ProgressBar->width() / 2, centre.y() + 2);
    lblMessage->setFixedWidth(std::max(lblMessage->sizeHint().width(), picture.width()));
    lblMessage->move(picture.left(), centre.y() - lblMessage->height() / 2);
}

void TWaveformFrame::RestartView() {
    tmrGuiUpdate->stop();
    StopWorker();
    lblProgress->hide();
    ProgressBar->hide();
    lblMessage->hide();
    const QSize size = PictureSize();
    // A zero-sized widget gets no new image.
    if (size.width() > 0 && size.height() > 0) {
        Image1->Picture = QImage(size, QImage::Format_RGB32);
        Image1->Picture.fill(FColors.Background);
        Image1->update();
    }
    // -1 means no line is drawn, so DrawPlaybackPosition has no column to restore.
    FLastPlaybackPosition = -1;
    FComplete = false;
    // With no clean picture and FComplete false, no playback line is drawn until a new picture
    // arrives.
    FOffscreen = QImage();
    if (!FUnavailable.isEmpty())
        ShowMessage(FUnavailable);
    if (FFilename.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return;
    // Starting now would replace the unique_ptr, and its destructor would wait for the stopping
    // run.
    if (FDrawWaveformThread)
        FStartPending = true; // once the stopping worker has ended
    else
        StartWorker();
}

void TWaveformFrame::StartWorker() {
    const QSize size = PictureSize();
    FDrawWaveformThread = std::make_unique<TDrawWaveformThread>(FDecoders, FFilename, size.width(),
                                                                size.height(), FColors, FBySound);
    // The finished handler captures this worker's number, so a queued signal from an older worker
    // is ignored.
    const quint64 generation = ++FWorkerGeneration;
    connect(
        FDrawWaveformThread.get(), &QThread::finished, this, [this, generation] { WorkerEnded(generation); },
        Qt::QueuedConnection);
    FDrawWaveformThread->start(QThread::LowPriority);
    // From here the timer polls this worker.
    tmrGuiUpdate->start();
}

// Asks the worker to end without waiting for it: the window stays responsive, and
// no event can run inside a wait and find the frame half way through a change.
void TWaveformFrame::StopWorker() {
    // Any start still pending is dropped; RestartView asks again when it is still needed.
    FStartPending = false;
    if (!FDrawWaveformThread)
        return;
    // A run that has ended can be freed at once with no wait.
    if (FDrawWaveformThread->isFinished()) {
        FreeWorker();
        return;
    }
    FDrawWaveformThread->Terminate();
    // The timer now ignores this worker, and WorkerEnded frees it.
    FWorkerStopping = true;
}

void TWaveformFrame::FreeWorker() {
    FDrawWaveformThread.reset(); // its destructor waits for a run that has been asked to end
    FWorkerStopping = false;
}

void TWaveformFrame::WorkerEnded(quint64 Generation) {
    if (Generation != FWorkerGeneration || !FWorkerStopping)
        return; // a worker that finished its picture is collected by the timer
    FreeWorker();
    // exchange reads and clears the flag in one step, so a pending start runs once.
    if (std::exchange(FStartPending, false))
        StartWorker();
}

void TWaveformFrame::tmrGuiUpdateTimer() {
    // A stopping worker's outcome is discarded.
    if (!FDrawWaveformThread || FWorkerStopping)
        return;
    const TDrawWaveformThread::TOutcome outcome = FDrawWaveformThread->Outcome();
    if (outcome == TDrawWaveformThread::TOutcome::Working) {
        const QString status = FDrawWaveformThread->Status();
        if (!status.isEmpty())
            ShowProgress(status, FDrawWaveformThread->Progress());
        return;
    }
    tmrGuiUpdate->stop();
    // The picture and message are taken before FreeWorker destroys the worker.
    QImage picture = FDrawWaveformThread->TakePicture();
    const QString message = FDrawWaveformThread->Message();
    FreeWorker();
    if (outcome == TDrawWaveformThread::TOutcome::Drawn)
        ShowPicture(std::move(picture));
    else
        ShowMessage(message);
}

void TWaveformFrame::ShowProgress(const QString& Status, int Progress) {
    lblProgress->setText(Status);
    ProgressBar->setValue(Progress);
    lblProgress->show();
    ProgressBar->show();
    lblMessage->hide();
}

void TWaveformFrame::ShowMessage(const QString& Message) {
    lblProgress->hide();
    ProgressBar->hide();
    lblMessage->setText(Message);
    CentreLabels();
    lblMessage->show();
}

void TWaveformFrame::ShowPicture(QImage Picture) {
    lblProgress->hide();
    ProgressBar->hide();
    lblMessage->hide();
    FOffscreen = std::move(Picture);
    // Lines are drawn on the copy only, so FOffscreen stays the clean source for restoring
    // columns.
    Image1->Picture = FOffscreen.copy();
    Image1->update();
    FComplete = true;
}

QString TWaveformFrame::PositionText() const {
    // FPosition is a fraction of the length: 90000 ms and 0.5 format 45 and 90 seconds.
    const double seconds = FLengthMs / 1000.0;
    return QStringLiteral("%1 of %2")
        .arg(DurationToClockText(std::lrint(seconds * double(FPosition))),
             DurationToClockText(std::lrint(seconds)));
}

void TWaveformFrame::DrawPlaybackPosition(float APosition) {
    FPosition = APosition;
    // While the worker is polled or no picture is complete, only the position is stored.
    if (tmrGuiUpdate->isActive() || !FComplete)
        return;
    QImage& picture = Image1->Picture;
    if (FLastPlaybackPosition != -1) {
        // Restore the one column under the old line instead of the whole picture.
        QPainter painter(&picture);
        painter.drawImage(QPoint(FLastPlaybackPosition, 0), FOffscreen,
                          QRect(FLastPlaybackPosition, 0, 1, FOffscreen.height()));
        Image1->update(FLastPlaybackPosition, 0, 1, picture.height());
    }
    // A width of 294 and a position of 0.5 give x = 147.
    const int x = int(std::lrint(double(picture.width()) * double(APosition)));
    QPainter painter(&picture);
    painter.setPen(QPen(FColors.PlaybackLine, 1));
    painter.drawLine(x, 0, x, picture.height());
    Image1->update(x, 0, 1, picture.height());
    // Remembered so the next call restores this column.
    FLastPlaybackPosition = x;
}

void TWaveformFrame::Image1MouseDown(int X) {
    const int width = PictureSize().width();
    // The width check avoids dividing by zero; a click at 147 on a width of 294 reports 0.5.
    if (FOnPlaybackPositionClick && width > 0)
        FOnPlaybackPositionClick(float(X) / float(width));
}
