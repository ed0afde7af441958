/*
 * Turns an exception pointer into a crash report holding the class name, the message and a call
 * stack, writes it to the log, and hands it to an optional dialog presenter kept in a
 * function-local static. InstallTerminateHandler makes std::terminate run this path before
 * std::abort. HandleUnhandledException swallows anything that logging or the presenter throws,
 * because it runs where nothing may escape.
 */
#include "core/ExceptionHandler.h"

#include "core/Backtrace.h"
#include "core/ChLog.h"
#include "core/Exception.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

const QString CrashDialogMessage = QStringLiteral("An unexpected error has occurred in the application. It "
                                                  "is therefore advised that you restart the application.");

namespace {

TCrashDialogPresenter& Presenter() {
    static TCrashDialogPresenter presenter;
    return presenter;
}

void DescribeException(std::exception_ptr exception, TCrashReport& report) {
    try {
        // Rethrowing is the way to reach the object behind an exception_ptr. The catch order
        // matters: Exception derives from std::exception, so it must come first to keep its
        // QString message without a UTF-8 round trip.
        std::rethrow_exception(exception);
    } catch (const Exception& e) {
        report.ExceptionClass = DemangledTypeName(typeid(e).name());
        report.Message = e.Message();
    } catch (const std::exception& e) {
        report.ExceptionClass = DemangledTypeName(typeid(e).name());
        report.Message = QString::fromUtf8(e.what());
    } catch (...) {
        // For an exception not derived from std::exception, the type comes from the C++ ABI, which
        // may report none, so a null name is passed on.
        const std::type_info* type = abi::__cxa_current_exception_type();
        report.ExceptionClass = DemangledTypeName(type ? type->name() : nullptr);
        report.Message = QStringLiteral("(no message)");
    }
}

} // namespace

TCrashReport MakeCrashReport(std::exception_ptr exception) {
    TCrashReport report;
    // The pointer is null when terminate was called with no exception in flight.
    if (exception)
        DescribeException(exception, report);
    else
        report.ExceptionClass = QStringLiteral("(none)"),
        report.Message = QStringLiteral("std::terminate called");
    report.Text = QStringLiteral("Exception class: ") + report.ExceptionClass + QStringLiteral("\n") +
                  QStringLiteral("Exception message: ") + report.Message + QStringLiteral("\n") +
                  QStringLiteral("Call stack:\n") + CurrentBacktrace(2).join(QStringLiteral("\n"));
    return report;
}

void SetCrashDialogPresenter(TCrashDialogPresenter presenter) {
    Presenter() = std::move(presenter);
}

void HandleUnhandledException(std::exception_ptr exception) noexcept {
    try {
        const TCrashReport report = MakeCrashReport(exception);
        Log.SendError(QStringLiteral("Unhandled exception: ") + report.Message + QStringLiteral("\n") +
                      QStringLiteral("----------") + QStringLiteral("\n") + report.Text);
        // The presenter is an empty std::function until one is installed, so the dialog is skipped
        // then.
        if (Presenter())
            Presenter()(CrashDialogMessage, report);
    } catch (...) {
        // The reporter itself failed; there is nothing left to tell the user with.
    }
}

void InstallTerminateHandler() {
    std::set_terminate([] {
        // current_exception is null when terminate came without an active exception, which gives
        // the "(none)" report.
        HandleUnhandledException(std::current_exception());
        std::abort();
    });
}
