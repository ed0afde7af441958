#include "app/CrateonApplication.h"
#include "app/DataModule.h"
#include "browser/ui/MainForm.h"
#include "core/ChLog.h"
#include "core/MessageBoxes.h"
#include "core/TerminationSignals.h"
#include "core/VersionInfo.h"
#include "periphery/SingleInstance.h"
#include "periphery/ui/BetaReleaseForm.h"
#include "periphery/ui/SplashScreenForm.h"
#include "widgets/HelpFile.h"

#include <QTimer>

namespace {

void ReleaseSplash() {
    delete SplashScreenForm;
    SplashScreenForm = nullptr;
}

// SIGTERM and SIGINT are served from the start: until the main window runs
// they end the start-up at its next turn of the event loop (the library is
// closed as usual), afterwards they close the window. A signal that arrives
// while the window is made waits in the watcher's socket for the event loop. A
// box open at start or at exit ends, and later boxes are only logged: nobody is
// there to answer them.
struct TTermination {
    QWidget* MainWindow = nullptr; // once the event loop runs it
    bool Requested = false;

    void Request() {
        Requested = true;
        if (MainWindow)
            TCrateonApplication::CloseAllWindows(MainWindow);
        else
            TCrateonApplication::CloseModalWindows();
    }
};

// The splash stays on top of everything: a start-up box would open under it.
void InstallStartupBoxes(const TTermination& termination) {
    SetMessageBoxHandler(
        [&termination, show = SetMessageBoxHandler({})](TMessageBoxKind kind, const QString& message) {
            if (termination.Requested) {
                Log.SendWarning(QStringLiteral("Not shown while the program ends: ") + message);
                return false;
            }
            if (SplashScreenForm)
                SplashScreenForm->hide();
            return show(kind, message);
        });
}

// The main window: raised by later starts, and closing the splash once it is on screen.
int RunMainWindow(TCrateonApplication& app, TSingleInstanceGuard& instanceGuard, TDM& dataModule,
                  TTermination& termination) {
    TMainForm mainForm(dataModule.BrowserContext());
    QObject::connect(&instanceGuard, &TSingleInstanceGuard::ActivationRequested, &mainForm, [&mainForm] {
        Log.SendInfo(QStringLiteral("Activated by a later start"));
        // A later start brings the window back as it was: minimised windows return,
        // maximised ones stay maximised.
        mainForm.setWindowState(mainForm.windowState() & ~Qt::WindowMinimized);
        mainForm.show();
        mainForm.raise();
        mainForm.activateWindow();
    });
    // The splash stays on screen long enough to be read before the window takes over.
    if (SplashScreenForm)
        SplashScreenForm->PauseIfNecessary();
    if (termination.Requested)
        return 0;
    mainForm.show();
    ReleaseSplash();
    mainForm.StartBackgroundAnalysis();
    mainForm.StartWatchingFolders();
    // Once the event loop has turned, the window and its list are painted.
    QTimer::singleShot(0, &mainForm, [] { Log.SendInfo(QStringLiteral("Main window shown")); });
    if (IsBetaVersion())
        QTimer::singleShot(0, &mainForm, [&mainForm, &dataModule] {
            TBetaReleaseForm::ExecuteOncePerVersion(&mainForm, dataModule.RegIniFile,
                                                    TVersionInfo().VersionString());
        });
    termination.MainWindow = &mainForm;
    const int exitCode = app.exec();
    termination.MainWindow = nullptr;
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    InstallTerminationHandler(); // before anything else: an early signal must not kill the start halfway
    TCrateonApplication app(argc, argv);
    TCrateonApplication::InstallInteractiveHandlers();

    // A later start hands over to the running one before it touches any file.
    TSingleInstanceGuard instanceGuard;
    if (instanceGuard.HandOverOrListen(QCoreApplication::arguments()))
        return 0;

    TTermination termination;
    TTerminationSignalWatcher signalWatcher([&termination] { termination.Request(); });

    SplashScreenForm = new TSplashScreenForm();
    InstallStartupBoxes(termination);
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
        } else if (!termination.Requested) {
            SplashScreenForm->ShowProgress(QStringLiteral("Initialising"));
            exitCode = RunMainWindow(app, instanceGuard, dataModule, termination);
        }
        ReleaseSplash();
    }
    Log.SendInfo(QStringLiteral("Crateon closed"));
    return exitCode;
}
