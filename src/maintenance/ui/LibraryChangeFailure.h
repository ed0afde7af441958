#pragma once

#include <functional>

// Runs a change to the library and shows the error box when it fails (the
// change has then rolled back or kept what it states). True when it succeeded.
bool TryLibraryChange(const std::function<void()>& change);
