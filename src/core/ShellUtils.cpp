/*
 * Starts programs and resolves file associations through QMimeDatabase and the desktop-entry
 * helpers. ExecuteFile handles only "open", resolving the name against the directory first. It
 * then chooses, in order, between a desktop entry, a directly executable file, and the program
 * associated with the file's MIME type. Every start goes through QProcess::startDetached with an
 * argument list.
 */
#include "core/ShellUtils.h"

#include "core/ChLog.h"
#include "core/DesktopApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

TDesktopCommand AssociatedCommand(const QString& document) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(document);
    // A type that cannot be determined yields an empty, invalid command.
    return type.isValid() ? DefaultCommandForMimeType(type.name()) : TDesktopCommand();
}

QString AbsoluteName(const QString& fileName, const QString& directory) {
    // With an empty directory, the name is resolved against the process's current directory. An
    // already absolute name is returned unchanged.
    return QDir(directory.isEmpty() ? QDir::currentPath() : directory).absoluteFilePath(fileName);
}

// An application's desktop entry runs its own command, with the first
// parameter put in for its file codes.
bool StartDesktopEntry(const QString& path, const QStringList& parameters, const QString& directory) {
    const TDesktopCommand command = CommandOfDesktopFile(path);
    if (!command.IsValid()) {
        Log.SendDebug(QStringLiteral("The desktop entry names no program that can run: ") + path);
        return false;
    }
    QStringList arguments = command.ArgumentsFor(parameters.value(0));
    // With no parameters, every empty argument is dropped, so the program is not handed an empty
    // file name.
    if (parameters.isEmpty())
        arguments.removeAll(QString());
    // The first parameter has already gone into the command's own arguments, so only the rest are
    // appended.
    arguments += parameters.mid(1);
    return QProcess::startDetached(command.Program, arguments, directory);
}

} // namespace

bool IsDesktopEntryFile(const QFileInfo& file) {
    return file.isFile() && file.suffix() == QLatin1String("desktop");
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation Folder) {
    return QStandardPaths::writableLocation(Folder);
}

QString FindAssociatedProgram(const QString& Document, const QString& Directory) {
    return AssociatedCommand(AbsoluteName(Document, Directory)).Program;
}

bool ExecuteFile(const QString& Operation, const QString& FileName, const QStringList& Parameters,
                 const QString& Directory) {
    // Any operation other than "open", compared without case, starts nothing and returns false.
    if (Operation.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return false;
    const QString path = AbsoluteName(FileName, Directory);
    const QFileInfo info(path);
    // The desktop-entry check comes before the executable check, so an executable ".desktop" file
    // runs the application it describes instead of being executed directly.
    if (IsDesktopEntryFile(info))
        return StartDesktopEntry(path, Parameters, Directory);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(path, Parameters, Directory);
    const TDesktopCommand command = AssociatedCommand(path);
    if (!command.IsValid()) {
        Log.SendDebug(QStringLiteral("No program is associated with ") + path);
        return false;
    }
    // The associated command receives the document's absolute path, followed by the caller's
    // parameters.
    return QProcess::startDetached(command.Program, command.ArgumentsFor(path) + Parameters, Directory);
}
