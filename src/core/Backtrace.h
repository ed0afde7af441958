#pragma once

#include <QString>
#include <QStringList>

// The call stack of the current thread, one demangled frame per entry, innermost first.
QStringList CurrentBacktrace(int skipFrames = 0);

// A readable C++ type name from its mangled form.
QString DemangledTypeName(const char* mangledName);
