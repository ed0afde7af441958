#pragma once

#include <QString>
#include <functional>

// The program's file and folder pickers. Like the message boxes, every picker
// goes through one replaceable handler: the windows library installs the
// desktop's dialogs at start-up, tests install one that answers from a script.

enum class TFileDialogKind { Folder, OpenFile, SaveFile };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Folder;
    QString Title;
    QString StartPath;     // the folder or file the picker opens at; may be empty
    QString Filter;        // name filters of a file picker, ";;"-separated
    QString DefaultSuffix; // a save picker appends it to a name without one
};

// Returns the chosen path, or an empty text when the user cancelled.
using TFileDialogHandler = std::function<QString(const TFileDialogRequest& Request)>;

// Installs a handler and returns the one it replaces. Without any handler a
// picker is written to the log and answered as cancelled.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler Handler);

QString SelectDirectory(const QString& title, const QString& startDirectory);
QString SelectOpenFile(const QString& title, const QString& startPath, const QString& filter);
// A file name to write to, in an existing folder. The picker does not ask about
// an existing file: the caller does.
QString SelectSaveFile(const QString& title, const QString& startDirectory, const QString& filter,
                       const QString& defaultSuffix);
