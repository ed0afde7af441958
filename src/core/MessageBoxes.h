#pragma once

#include "core/FormatText.h"

#include <QString>
#include <functional>

// The program's standard message boxes. Every box goes through one replaceable
// handler: the windows library installs the real one at start-up, tests install a
// recorder that notes each box and answers from a script.

enum class TMessageBoxKind { Info, Warning, Error, YesNo, YesNoDefaultNo };

// Shows one box; returns true when the user chose Yes (OK boxes return true).
using TMessageBoxHandler = std::function<bool(TMessageBoxKind Kind, const QString& Message)>;

// Installs a handler and returns the one it replaces. Without any handler a box
// is written to the log and answered No.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);

void ShowInfo(const QString& Msg);
void ShowInfoFmt(const QString& Fmt, TFormatArgs Args);
void ShowWarning(const QString& Msg);
void ShowWarningFmt(const QString& Fmt, TFormatArgs Args);
void ShowError(const QString& Msg);
void ShowErrorFmt(const QString& Fmt, TFormatArgs Args);
bool AskYesNo(const QString& Msg);
bool AskYesNoDefaultNo(const QString& Msg);
