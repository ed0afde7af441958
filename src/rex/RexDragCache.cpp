/*
 * Turns REX loop files into WAV files in a cache folder so they can be handed to other programs,
 * and keeps that folder within a byte limit. WavFor derives a folder name from the loop's path,
 * size, modification time and tempo. It returns a WAV already there, or else creates the folder
 * and has the shared TRex render into it, removing the folder again if the render throws. Trim
 * sums the bytes of every render folder and removes folders from the oldest end until the total
 * fits, passing over any folder that holds a path the caller wants kept.
 */
#include "rex/RexDragCache.h"

#include "rex/Rex.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

// One folder per loop file, its state and the tempo: a changed loop gets a new render.
QString RenderKey(const QFileInfo& loop, std::uint32_t tempo) {
    // A change to the path, size, modification time or tempo gives a different string and so a
    // different hash; the first 16 hex digits of its SHA-1 name the folder.
    const QString identity = QStringLiteral("%1\n%2\n%3\n%4")
                                 .arg(loop.absoluteFilePath())
                                 .arg(loop.size())
                                 .arg(loop.lastModified().toMSecsSinceEpoch())
                                 .arg(tempo);
    return QString::fromLatin1(
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Tempo is in thousandths of a BPM: 120500 gives "Name 120.5 BPM.wav", and 0 gives just
// "Name.wav".
QString WavName(const QFileInfo& loop, std::uint32_t tempo) {
    if (tempo == 0)
        return loop.completeBaseName() + QStringLiteral(".wav");
    return QStringLiteral("%1 %2 BPM.wav").arg(loop.completeBaseName()).arg(tempo / 1000.0, 0, 'g', 6);
}

// Counts only the files directly inside the folder, not those in subfolders.
qint64 FolderBytes(const QString& folder) {
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

} // namespace

TRexDragCache::TRexDragCache(const TRex& rex, QString folder, qint64 limitBytes)
    : FRex(rex), FFolder(std::move(folder)), FLimitBytes(limitBytes) {}

QString TRexDragCache::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Crateon/REX loops as WAV");
}

bool TRexDragCache::IsRexFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("rx2") || suffix == QLatin1String("rex") || suffix == QLatin1String("rcy");
}

QString TRexDragCache::WavFor(const QString& rexFile, std::uint32_t tempo) {
    const QFileInfo loop(rexFile);
    const QString folder = FFolder + QLatin1Char('/') + RenderKey(loop, tempo);
    const QString wav = folder + QLatin1Char('/') + WavName(loop, tempo);
    // A file already at this path means this key was rendered before, so it is returned without
    // rendering again.
    if (QFileInfo(wav).isFile())
        return wav;
    QDir().mkpath(folder);
    try {
        FRex.RenderToFile(rexFile, wav, tempo);
    } catch (...) {
        // Removing the whole folder keeps a partial WAV from being found and returned by a later
        // call; the failure is then passed on unchanged.
        QDir(folder).removeRecursively();
        throw;
    }
    return wav;
}

void TRexDragCache::Trim(const QStringList& keep) const {
    // QDir::Time lists the most recently modified folders first, so takeLast below yields the
    // oldest remaining one.
    QFileInfoList renders = QDir(FFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& render : renders)
        total += FolderBytes(render.absoluteFilePath());
    // Newest first: the oldest are dropped from the back.
    while (total > FLimitBytes && !renders.isEmpty()) {
        const QFileInfo oldest = renders.takeLast();
        const QString path = oldest.absoluteFilePath();
        // A folder holding any kept path is passed over. It has already been taken off the list,
        // so the next pass moves on to the next oldest. Its bytes stay in the total, so the loop
        // can run until the list is empty.
        if (std::any_of(keep.begin(), keep.end(),
                        [&](const QString& kept) { return kept.startsWith(path + '/'); }))
            continue;
        total -= FolderBytes(path);
        QDir(path).removeRecursively();
    }
}
