#include "app/CrateonApplication.h"
#include "app/DataModule.h"
#include "browser/ui/MainForm.h"
#include "core/ChLog.h"
#include "core/MessageBoxes.h"
#include "core/TerminationSignals.h"
#include "core/VersionInfo.h"
#include "periphery/SingleInstance.h"
#include "periphery/ui/BetaReleaseForm.h"
#include "periphery/ui/HelpFile.h"
#include "periphery/ui/SplashScreenForm.h"

#include <QTimer>

namespace {

void ReleaseSplash() {
    delete SplashScreenForm;
    SplashScreenForm = nullptr;
}

// The main window: raised by later starts, and closing the splash once it is on screen.
int RunMainWindow(TCrateonApplication& app, TSingleInstanceGuard& instanceGuard, TDM& dataModule) {
    TMainForm mainForm(dataModule.BrowserContext());
    QObject::connect(&instanceGuard, &TSingleInstanceGuard::ActivationRequested, &mainForm, [&mainForm] {
        Log.SendDebug(QStringLiteral("Activated by a later start"));
        // A later start brings the window back as it was: minimised windows return,
        // maximised ones stay maximised.
        mainForm.setWindowState(mainForm.windowState() & ~Qt::WindowMinimized);
        mainForm.show();
        mainForm.raise();
        mainForm.activateWindow();
    });
    TTerminationSignalWatcher signalWatcher([&mainForm] { TCrateonApplication::CloseAllWindows(&mainForm); });
    // The splash stays on screen long enough to be read before the window takes over.
    if (SplashScreenForm)
        SplashScreenForm->PauseIfNecessary();
    mainForm.show();
    ReleaseSplash();
    Log.SendDebug(QStringLiteral("Main window shown"));
    if (IsBetaVersion())
        QTimer::singleShot(0, &mainForm, [&mainForm] { TBetaReleaseForm::Execute(&mainForm); });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    TCrateonApplication app(argc, argv);
    TCrateonApplication::InstallInteractiveHandlers();

    // A later start hands over to the running one before it touches any file.
    TSingleInstanceGuard instanceGuard;
    if (instanceGuard.HandOverOrListen(QCoreApplication::arguments()))
        return 0;

    SplashScreenForm = new TSplashScreenForm();
    // The splash stays on top of everything: a start-up box would open under it.
    SetMessageBoxHandler([show = SetMessageBoxHandler({})](TMessageBoxKind kind, const QString& message) {
        if (SplashScreenForm)
            SplashScreenForm->hide();
        return show(kind, message);
    });
    SplashScreenForm->show();
    QCoreApplication::processEvents();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vellmark.Crateon"));
    SplashScreenForm->ShowProgress(QStringLiteral("Opening sample database"));

    THelpFile helpFile;
    int exitCode = 0;
    {
        TDM dataModule([](const QString& text) {
            if (SplashScreenForm)
                SplashScreenForm->ShowProgress(text);
        });
        if (StartupFailed) {
            exitCode = 1; // scripts can tell a failed start from a normal end
        } else {
            SplashScreenForm->ShowProgress(QStringLiteral("Initialising"));
            exitCode = RunMainWindow(app, instanceGuard, dataModule);
        }
        ReleaseSplash();
    }
    Log.SendDebug(QStringLiteral("Crateon closed"));
    return exitCode;
}
