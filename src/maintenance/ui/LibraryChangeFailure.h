#pragma once

#include <functional>

class Exception;

// Runs a change to the library and shows the error box when it fails (the
// change has then rolled back or kept what it states). True when it succeeded.
bool TryLibraryChange(const std::function<void()>& change);

// Logs a failed change to the library and tells the user in a message box with
// the library's own reason (a lock, a read-only folder, a full disk).
void ReportLibraryFailure(const Exception& error);
