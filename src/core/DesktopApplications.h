#pragma once

#include <QString>
#include <QStringList>

// What the desktop's file associations say about a file: the freedesktop.org
// "mimeapps.list" defaults and the installed ".desktop" entries.
struct TDesktopCommand {
    QString Program;       // full path of the executable; empty when none
    QStringList Arguments; // arguments with field codes still in place (%f, %U, …)

    bool IsValid() const { return !Program.isEmpty(); }
    // The arguments with the file put in for the field codes (appended when there is none).
    QStringList ArgumentsFor(const QString& fileName) const;
};

// The command the desktop uses to open files of the given MIME type (its aliases
// and parent types included); invalid when there is none.
TDesktopCommand DefaultCommandForMimeType(const QString& mimeType);

// The command of the desktop entry file at path (an application's ".desktop"
// file); invalid when the entry is hidden or names no program that can run.
TDesktopCommand CommandOfDesktopFile(const QString& path);

// Splits a desktop entry's Exec value into words, honouring its quoting rules.
QStringList SplitDesktopExec(const QString& exec);
