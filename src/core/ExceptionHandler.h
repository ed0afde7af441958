#pragma once

#include <QString>
#include <exception>
#include <functional>

// What the program does with an exception that nothing caught: it writes the
// crash report to the log and shows the crash dialog.

struct TCrashReport {
    QString ExceptionClass;
    QString Message;
    QString Text; // the whole report: class, message and call stack
};

TCrashReport MakeCrashReport(std::exception_ptr exception);

// Shows the crash dialog; the windows library installs the real one.
using TCrashDialogPresenter = std::function<void(const QString& Message, const TCrashReport& Report)>;
void SetCrashDialogPresenter(TCrashDialogPresenter presenter);

// Logs the report and shows the dialog. Never throws.
void HandleUnhandledException(std::exception_ptr exception) noexcept;

// Routes std::terminate (exceptions escaping threads or noexcept functions)
// through HandleUnhandledException before the program ends.
void InstallTerminateHandler();

extern const QString CrashDialogMessage;
