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
    return type.isValid() ? DefaultCommandForMimeType(type.name()) : TDesktopCommand();
}

QString AbsoluteName(const QString& fileName, const QString& directory) {
    return QDir(directory.isEmpty() ? QDir::currentPath() : directory).absoluteFilePath(fileName);
}

} // namespace

QString GetSpecialFolderPath(QStandardPaths::StandardLocation Folder) {
    return QStandardPaths::writableLocation(Folder);
}

QString FindAssociatedProgram(const QString& Document, const QString& Directory) {
    return AssociatedCommand(AbsoluteName(Document, Directory)).Program;
}

bool ExecuteFile(const QString& Operation, const QString& FileName, const QStringList& Parameters,
                 const QString& Directory) {
    if (Operation.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return false;
    const QString path = AbsoluteName(FileName, Directory);
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(path, Parameters, Directory);
    const TDesktopCommand command = AssociatedCommand(path);
    if (!command.IsValid()) {
        Log.SendDebug(QStringLiteral("No program is associated with ") + path);
        return false;
    }
    return QProcess::startDetached(command.Program, command.ArgumentsFor(path) + Parameters, Directory);
}
