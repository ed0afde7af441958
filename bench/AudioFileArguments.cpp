/*
 * Turns a command-line argument into audio file paths. An argument that is not a folder is
 * returned unchanged, with no check of its existence or extension. A folder is walked recursively
 * for files matching the extension masks, and the result is sorted.
 */
#include "AudioFileArguments.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

const QStringList AudioMasks = {
    QStringLiteral("*.wav"),  QStringLiteral("*.wave"), QStringLiteral("*.aif"), QStringLiteral("*.aiff"),
    QStringLiteral("*.aifc"), QStringLiteral("*.flac"), QStringLiteral("*.ogg"), QStringLiteral("*.oga"),
    QStringLiteral("*.opus"), QStringLiteral("*.mp3"),  QStringLiteral("*.mp2"), QStringLiteral("*.mp1"),
    QStringLiteral("*.m4a"),  QStringLiteral("*.wma"),  QStringLiteral("*.wv"),  QStringLiteral("*.au"),
    QStringLiteral("*.snd"),  QStringLiteral("*.caf"),  QStringLiteral("*.w64")};

} // namespace

QStringList AudioFilesOf(const QString& argument) {
    if (!QFileInfo(argument).isDir())
        return {argument};
    QStringList files;
    QDirIterator it(argument, AudioMasks, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}
