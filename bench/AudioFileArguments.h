#pragma once

#include <QString>
#include <QStringList>

// The audio files a command-line argument names: the file itself, or every audio
// file below a folder (by extension, recursively), sorted.
QStringList AudioFilesOf(const QString& argument);
