/*
 * Sets up the application object: its names, resources, accessibility, style and icon. notify
 * wraps every event delivery, so an exception from a handler ends in a report instead of leaving
 * the event loop. InstallInteractiveHandlers connects the crash dialog, message boxes, input
 * queries and file dialogs to their Qt versions. CloseModalWindows and CloseAllWindows end a run
 * the way a user would.
 */
#include "app/CrateonApplication.h"

#include "core/ExceptionHandler.h"
#include "core/InputQuery.h"
#include "db/SQLite3Error.h"
#include "maintenance/ui/LibraryChangeFailure.h"
#include "preview/ui/AccessiblePreview.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/FileDialogHandler.h"
#include "widgets/InputQueryHandler.h"
#include "widgets/MessageBoxHandler.h"
#include "widgets/ReadableIndicatorStyle.h"

#include <QDialog>
#include <QIcon>
#include <QMessageBox>
#include <QThread>

static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

// Shows the message with the full report under the details button and waits for the user to
// dismiss it.
void ShowCrashDialog(const QString& message, const TCrashReport& report) {
    // Only the user-interface thread may show windows; elsewhere the log has it all.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message,
                    QMessageBox::Ok);
    box.setDetailedText(report.Text);
    box.exec();
}

} // namespace

TCrateonApplication::TCrateonApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Crateon"));
    // No display name of its own: the window system would append it to every window title.
    setOrganizationName(QStringLiteral("Vellmark"));
    // Resources are registered before setWindowIcon, which reads the icon by its resource path.
    InitResources();
    InstallWidgetAccessibility();
    InstallPreviewAccessibility();
    TReadableIndicatorStyle::InstallOverFusion();
    setWindowIcon(QIcon(QStringLiteral(":/images/crateon.svg")));
}

// The library's two exception types are caught ahead of the catch-all, so they get the
// library-failure report rather than the crash reporter. Returning false marks the event as not
// handled.
bool TCrateonApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ESQLite3& error) {
        ReportLibraryFailure(error);
        return false;
    } catch (const EDatabaseError& error) {
        ReportLibraryFailure(error);
        return false;
    } catch (...) {
        HandleUnhandledException(std::current_exception());
        return false;
    }
}

void TCrateonApplication::InstallInteractiveHandlers() {
    SetCrashDialogPresenter(&ShowCrashDialog);
    SetMessageBoxHandler(&ShowQtMessageBox);
    SetInputQueryHandler(&ShowQtInputQuery);
    SetFileDialogHandler(&ShowQtFileDialog);
    InstallTerminateHandler();
}

void TCrateonApplication::CloseAllWindows(QWidget* mainWindow) {
    CloseModalWindows();
    // Dialogs are dismissed first, so the main window closes with nothing open over it. quit then
    // ends the event loop even if the window declined to close.
    mainWindow->close();
    QCoreApplication::quit();
}

void TCrateonApplication::CloseModalWindows() {
    // The loop runs because dismissing one dialog can make the one beneath it the active modal
    // widget.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // Dialogs are rejected rather than closed, so an exec waiting on them returns the rejected
        // result.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // Without this check, a widget that stays open would keep the loop spinning forever.
        if (QApplication::activeModalWidget() == modal)
            break; // it refused to close; a main window's close still ends the program's loop
    }
}
