#pragma once

#include <QString>
#include <functional>

// The standard one-line input box. Like the message boxes it goes through one
// replaceable handler: the windows library installs the real one at start-up,
// tests install one that answers from a script.

// Shows the box with value as its text; true and the new text in value on OK.
using TInputQueryHandler = std::function<bool(const QString& title, const QString& prompt, QString& value)>;

// Installs a handler and returns the one it replaces. Without any handler the
// box is answered with Cancel.
TInputQueryHandler SetInputQueryHandler(TInputQueryHandler handler);

bool InputQuery(const QString& title, const QString& prompt, QString& value);
