#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Hand-offs to the desktop: well-known folders, the program the desktop opens a
// file type with, and starting programs. Programs are always started with an
// argument list, never through a shell command line.

// The path of a well-known folder (the program asks for the documents folder);
// empty when the desktop cannot tell it.
QString GetSpecialFolderPath(QStandardPaths::StandardLocation Folder);

// The full path of the program the desktop opens Document with; empty when no
// program is associated with its type. Directory is where relative document
// names are looked up.
QString FindAssociatedProgram(const QString& Document, const QString& Directory = {});

class QFileInfo;

// True for an application's desktop entry (a ".desktop" file), which ExecuteFile
// runs as the application it describes.
bool IsDesktopEntryFile(const QFileInfo& file);

// Performs Operation ("open") on FileName: an executable file is started with
// Parameters, any other file is handed to its associated program. Returns true
// when the program was started.
bool ExecuteFile(const QString& Operation, const QString& FileName, const QStringList& Parameters = {},
                 const QString& Directory = {});
