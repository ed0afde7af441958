#pragma once

#include <QString>
#include <functional>

// Opens the desktop's file manager at FileName's folder with the file selected
// (org.freedesktop.FileManager1 over D-Bus); where no file manager answers, the
// folder is opened with its default application, and where none answers either,
// a message says so. Tests replace the handler.
using TFileManagerHandler = std::function<void(const QString& FileName)>;
TFileManagerHandler SetFileManagerHandler(TFileManagerHandler Handler);
void ShowInFileManager(const QString& FileName);
