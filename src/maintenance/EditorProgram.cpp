/*
 * Checks a chosen editor path step by step and returns the first problem as a sentence for the
 * user, or an empty string when the path can be started.
 */
#include "maintenance/EditorProgram.h"

#include "core/DesktopApplications.h"
#include "core/FormatText.h"
#include "core/ShellUtils.h"

#include <QFileInfo>

QString EditorProgramProblem(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral(
            "Please choose the application that edits your samples, or use the default editor.");
    const QFileInfo info(path);
    // Relative names are refused rather than resolved against the working directory.
    if (!info.isAbsolute())
        return FormatText(QStringLiteral("%s is not a full file name. Please choose the application with the "
                                         "browse button."),
                          {path});
    if (!info.exists())
        return FormatText(QStringLiteral("The application %s does not exist."), {path});
    // Folders are ruled out before the executable test, so a searchable folder is not taken for a
    // program.
    if (info.isDir())
        return FormatText(QStringLiteral("%s is a folder, not an application."), {path});
    // A desktop entry is judged by the command it names, not by its own execute bit, so this test
    // comes before the executable check.
    if (IsDesktopEntryFile(info))
        return CommandOfDesktopFile(path).IsValid()
                   ? QString()
                   : FormatText(
                         QStringLiteral("The application entry %s names no program that can be started."),
                         {path});
    if (!info.isExecutable())
        return FormatText(
            QStringLiteral("%s is not a program that can be started (it is not executable). Please "
                           "choose a program or an application's .desktop entry."),
            {path});
    return {};
}
