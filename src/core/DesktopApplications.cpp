/*
 * Finds the program the desktop uses to open a MIME type and turns its desktop entry into a
 * runnable command. DefaultCommandForMimeType widens the type to its aliases and parents.
 * CommandForOneMimeType looks each of these up in the mimeapps.list files and then in
 * mimeinfo.cache; the first listed entry whose desktop file names an executable wins.
 * CommandOfDesktopFile reads the entry's Exec line, unescapes and splits it, and resolves the
 * program; ArgumentsFor later fills the file name into the field codes.
 */
#include "core/DesktopApplications.h"

#include "core/IniDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace {

bool IsFileFieldCode(QChar code) {
    return QStringLiteral("fFuU").contains(code);
}

// Puts the file in for the file codes and "%" for "%%"; other codes are dropped.
QString ExpandFieldCodes(const QString& argument, const QString& fileName, bool& placed) {
    QString result;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // A "%" at the very end has no code after it and is kept as a plain character.
        if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
            result += argument[i];
            continue;
        }
        // The code character is consumed here, so "%%f" gives "%" followed by a plain "f", and no
        // file is put in.
        const QChar code = argument[++i];
        if (IsFileFieldCode(code)) {
            result += fileName;
            placed = true;
        } else if (code == QLatin1Char('%')) {
            result += code;
        }
    }
    return result;
}

TIniDocument ReadIni(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty document, so a missing mimeapps.list or cache
    // file simply gives no entries.
    return file.open(QIODevice::ReadOnly) ? TIniDocument::Parse(file.readAll()) : TIniDocument();
}

QStringList DesktopNames() {
    QStringList names;
    for (const QString& name :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        names.append(name.toLower());
    return names;
}

// mimeapps.list files from the most to the least important.
QStringList MimeAppsFiles() {
    QStringList files;
    // In each folder, one "<name>-mimeapps.list" per lowercased XDG_CURRENT_DESKTOP name comes
    // before the plain mimeapps.list.
    auto addFrom = [&files](const QString& folder) {
        for (const QString& desktop : DesktopNames())
            files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    };
    // Config folders come before the applications folders under the data folders, each group in
    // the order QStandardPaths gives.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        addFrom(folder);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        addFrom(folder + QStringLiteral("/applications"));
    return files;
}

QStringList ApplicationFolders() {
    QStringList folders;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(folder + QStringLiteral("/applications"));
    return folders;
}

// Desktop entry strings escape blanks, tabs and backslashes.
QString UnescapeDesktopString(const QString& value) {
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // An unknown escape keeps its backslash: "\q" stays "\q".
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result += QLatin1Char(' ');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        case '\\':
            result += QLatin1Char('\\');
            break;
        default:
            result += QLatin1Char('\\');
            result += next;
            break;
        }
    }
    return result;
}

TDesktopCommand CommandOfDesktopEntry(const QString& desktopId) {
    // The first folder holding a file of that name decides; if that entry proves invalid, later
    // folders are not tried.
    for (const QString& folder : ApplicationFolders()) {
        const QString path = folder + QLatin1Char('/') + desktopId;
        if (QFileInfo::exists(path))
            return CommandOfDesktopFile(path);
    }
    return {};
}

TDesktopCommand FirstUsableEntry(const QString& desktopIds) {
    for (const QString& id : desktopIds.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const TDesktopCommand command = CommandOfDesktopEntry(id.trimmed());
        if (command.IsValid())
            return command;
    }
    return {};
}

TDesktopCommand CommandForOneMimeType(const QString& mimeType) {
    const QStringList files = MimeAppsFiles();
    // Default Applications is searched in every file before any file's Added Associations is
    // looked at.
    for (const QString& section :
         {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")})
        for (const QString& file : files) {
            const TDesktopCommand command =
                FirstUsableEntry(ReadIni(file).Value(section, mimeType).value_or(QString()));
            if (command.IsValid())
                return command;
        }
    for (const QString& folder : ApplicationFolders()) {
        const TIniDocument cache = ReadIni(folder + QStringLiteral("/mimeinfo.cache"));
        const TDesktopCommand command =
            FirstUsableEntry(cache.Value(QStringLiteral("MIME Cache"), mimeType).value_or(QString()));
        if (command.IsValid())
            return command;
    }
    return {};
}

} // namespace

// One pass from left to right, so that a file name holding "%f" or "%%" is put
// in as it is and never expanded itself.
TDesktopCommand CommandOfDesktopFile(const QString& path) {
    const TIniDocument entry = ReadIni(path);
    const QString section = QStringLiteral("Desktop Entry");
    // Only the exact value "true" hides the entry.
    if (entry.Value(section, QStringLiteral("Hidden")).value_or(QString()) == QLatin1String("true"))
        return {};
    const QStringList words = SplitDesktopExec(
        UnescapeDesktopString(entry.Value(section, QStringLiteral("Exec")).value_or(QString())));
    if (words.isEmpty())
        return {};
    // An absolute path must itself be executable, while a bare name is searched for by
    // findExecutable; either failure leaves the command invalid.
    const QString program = QFileInfo(words.first()).isAbsolute()
                                ? (QFileInfo(words.first()).isExecutable() ? words.first() : QString())
                                : QStandardPaths::findExecutable(words.first());
    return program.isEmpty() ? TDesktopCommand() : TDesktopCommand{program, words.mid(1)};
}

QStringList TDesktopCommand::ArgumentsFor(const QString& fileName) const {
    QStringList result;
    bool placed = false;
    for (const QString& argument : Arguments) {
        // Field codes that do not name the file (%i, %c, %k and deprecated ones) stand alone.
        if (argument.size() == 2 && argument.startsWith(QLatin1Char('%')) &&
            argument != QLatin1String("%%") && !IsFileFieldCode(argument[1]))
            continue;
        result.append(ExpandFieldCodes(argument, fileName, placed));
    }
    // With no file field code anywhere, the file is appended as the last argument: an Exec of
    // "player --queue" gives "--queue" and then fileName.
    if (!placed)
        result.append(fileName);
    return result;
}

TDesktopCommand DefaultCommandForMimeType(const QString& mimeType) {
    const QMimeDatabase database;
    QStringList candidates = {mimeType};
    // The candidates list grows while it is walked, breadth-first, so the requested type is tried
    // first and nearer relatives come before farther ones. contains keeps duplicates out, and the
    // cap of 32 stops the widening.
    for (qsizetype i = 0; i < candidates.size() && i < 32; ++i) {
        const QMimeType type = database.mimeTypeForName(candidates[i]);
        if (!type.isValid())
            continue;
        for (const QString& related : type.aliases() + type.parentMimeTypes())
            if (!candidates.contains(related))
                candidates.append(related);
    }
    for (const QString& candidate : candidates) {
        const TDesktopCommand command = CommandForOneMimeType(candidate);
        if (command.IsValid())
            return command;
    }
    return {};
}

QStringList SplitDesktopExec(const QString& exec) {
    QStringList words;
    QString word;
    bool inQuotes = false;
    bool haveWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar ch = exec[i];
        // Inside quotes a backslash takes the next character as it is, so \" puts a quote into the
        // word.
        if (inQuotes && ch == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (ch == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            // haveWord is set on a quote so that "" yields an empty word instead of nothing.
            haveWord = true;
        } else if (!inQuotes && ch.isSpace()) {
            if (haveWord)
                words.append(word);
            word.clear();
            haveWord = false;
        } else {
            word += ch;
            haveWord = true;
        }
    }
    if (haveWord)
        words.append(word);
    return words;
}
