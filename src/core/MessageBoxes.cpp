/*
 * Routes every standard message box through one replaceable handler kept in a function-local
 * static. Each Show and Fmt variant formats its text and passes a box kind to ShowBox. Only the
 * two Ask functions return the handler's answer; the Show functions drop it.
 */
#include "core/MessageBoxes.h"

#include "core/ChLog.h"

#include <utility>

namespace {

// A function-local static is built on first use, so a handler can be installed from any start-up
// code without depending on static initialisation order.
TMessageBoxHandler& CurrentHandler() {
    static TMessageBoxHandler handler;
    return handler;
}

bool ShowBox(TMessageBoxKind kind, const QString& message) {
    // An empty std::function tests false, so installing an empty handler behaves exactly like
    // installing none.
    if (const TMessageBoxHandler& handler = CurrentHandler())
        return handler(kind, message);
    Log.SendWarning(QStringLiteral("Message box without a display: ") + message);
    return false;
}

} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler) {
    // Returning the replaced handler lets a test install its recorder and then put the previous
    // handler back.
    return std::exchange(CurrentHandler(), std::move(Handler));
}

void ShowInfo(const QString& Msg) {
    ShowBox(TMessageBoxKind::Info, Msg);
}
void ShowInfoFmt(const QString& Fmt, TFormatArgs Args) {
    ShowInfo(FormatText(Fmt, Args));
}
void ShowWarning(const QString& Msg) {
    ShowBox(TMessageBoxKind::Warning, Msg);
}
void ShowWarningFmt(const QString& Fmt, TFormatArgs Args) {
    ShowWarning(FormatText(Fmt, Args));
}
void ShowError(const QString& Msg) {
    ShowBox(TMessageBoxKind::Error, Msg);
}
void ShowErrorFmt(const QString& Fmt, TFormatArgs Args) {
    ShowError(FormatText(Fmt, Args));
}
bool AskYesNo(const QString& Msg) {
    return ShowBox(TMessageBoxKind::YesNo, Msg);
}
bool AskYesNoDefaultNo(const QString& Msg) {
    return ShowBox(TMessageBoxKind::YesNoDefaultNo, Msg);
}
