#pragma once

#include <QString>

// What stands against starting path as the sample editor: a program file that
// can be run, or an application's desktop entry that names one. Empty when it
// can be used.
QString EditorProgramProblem(const QString& path);
