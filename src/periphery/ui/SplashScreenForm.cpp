/*
 * Shows the start-up window: a frameless, always-on-top picture with the version and a progress
 * line placed at fixed pixel positions, centred on the primary screen. The constructor records the
 * start time. ShowProgress updates the progress line and lets it paint even while start-up keeps
 * the event loop busy. PauseIfNecessary then blocks until the window has been visible for at least
 * 600 ms since construction.
 */
#include "periphery/ui/SplashScreenForm.h"

#include "core/ChLog.h"
#include "core/FormatText.h"
#include "core/VersionInfo.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <thread>

// Null until start-up assigns the splash; code that uses it must check for null.
TSplashScreenForm* SplashScreenForm = nullptr;

namespace {
constexpr int MinimumVisibleMs = 600;
}

TSplashScreenForm::TSplashScreenForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreenForm"));
    setFixedSize(555, 356);
    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(rect());
    // The SVG is rendered at the window's fixed 555 × 356 size and fills it.
    img1->setPixmap(QIcon(QStringLiteral(":/images/splash.svg")).pixmap(size()));

    const QString style = QStringLiteral("color: #f6f1e8; background: transparent;");
    lblVersion = new QLabel(
        FormatText(QStringLiteral("Version %s [%s]"), {TVersionInfo().VersionString(), "RELEASE"}), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setStyleSheet(style);
    // These positions assume the fixed 555 × 356 size set above.
    lblVersion->setGeometry(193, 180, 340, 20);
    lblProgress = new QLabel(QStringLiteral("Loading..."), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setStyleSheet(style);
    lblProgress->setGeometry(193, 300, 340, 20);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FStartTime = QDateTime::currentDateTime();
}

void TSplashScreenForm::ShowProgress(const QString& AMessageText) {
    lblProgress->setText(AMessageText + QStringLiteral("..."));
    // repaint() paints at once, and processEvents() lets the window system show it, since start-up
    // does not return to the event loop between steps.
    repaint();
    QCoreApplication::processEvents();
}

void TSplashScreenForm::PauseIfNecessary() {
    const qint64 elapsed = FStartTime.msecsTo(QDateTime::currentDateTime());
    // For example, 450 ms after construction the window waits 150 ms more; at 600 ms or later it
    // returns at once.
    if (elapsed >= MinimumVisibleMs)
        return;
    // Logged, so that a measured start-up can leave the wait out.
    Log.SendDebugFmt(QStringLiteral("Splash screen held for %d ms"), {int(MinimumVisibleMs - elapsed)});
    // Pending events are handled first so the latest text is visible during the sleep, which
    // blocks the GUI thread.
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::this_thread::sleep_for(std::chrono::milliseconds(MinimumVisibleMs - elapsed));
    QApplication::restoreOverrideCursor();
}
