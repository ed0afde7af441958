#pragma once

#include <QApplication>

// The application object: exceptions that escape an event handler end up in the
// crash reporter instead of ending the program unannounced; a failure of the
// library (a lock, a read-only folder, a full disk) is no crash and gets its own box.
class TCrateonApplication : public QApplication {
    Q_OBJECT
public:
    TCrateonApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Installs the crash dialog and the real message boxes.
    static void InstallInteractiveHandlers();
    // Ends the run as the user would: open dialogs are dismissed, then the main window closes.
    static void CloseAllWindows(QWidget* mainWindow);
    // Dismisses the open dialogs and message boxes, innermost first.
    static void CloseModalWindows();
};
