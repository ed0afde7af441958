/*
 * Sends a single file to a freedesktop.org Trash by first reserving a .trashinfo name, then
 * renaming the file into files/, and taking the info back out if the move fails. MoveToTrash picks
 * the Trash by device: the home Trash when the file shares its device, otherwise the Trash at the
 * top of the file's volume, and last a copy into the home Trash. Failures come back as text in
 * TTrashOutcome::Error. RestoreFromTrash undoes a move from the paths the outcome recorded.
 */
#include "core/Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// lstat, so a link gives its own device, not its target's.
bool DeviceOf(const QString& path, dev_t& device) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    device = info.st_dev;
    return true;
}

// A Trash folder with its files and info folders, made private when new.
bool MakeTrashFolder(const QString& trash) {
    for (const QString& folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        const QByteArray name = QFile::encodeName(folder);
        // An existing folder is reused; the lstat below then refuses a file or link at that name,
        // and mode 0700 applies only to folders made here.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

// The top folder of the volume that holds path: the highest folder on its device.
QString TopFolderOf(const QString& path, dev_t device) {
    QDir folder = QFileInfo(path).absoluteDir();
    for (;;) {
        QDir parent = folder;
        dev_t parentDevice = 0;
        // Climbs while the parent is on the same device and stops at the root or where the device
        // changes: for a file /mnt/disk/a/b.wav on a disk mounted at /mnt/disk it returns
        // /mnt/disk.
        if (!parent.cdUp() || parent == folder || !DeviceOf(parent.path(), parentDevice) ||
            parentDevice != device)
            return folder.path();
        folder = parent;
    }
}

// $topdir/.Trash/$uid when the administrator made $topdir/.Trash (a sticky folder,
// not a link), otherwise $topdir/.Trash-$uid; empty when neither can be used.
QString VolumeTrashFolder(const QString& top) {
    const QString uid = QString::number(::getuid());
    const QString shared = top + QStringLiteral("/.Trash");
    struct stat info {};
    if (::lstat(QFile::encodeName(shared).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        (info.st_mode & S_ISVTX) && MakeTrashFolder(shared + QLatin1Char('/') + uid))
        return shared + QLatin1Char('/') + uid;
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    return MakeTrashFolder(own) ? own : QString();
}

// Reserves a name in trash/info that no other entry has, by creating its .trashinfo.
bool ReserveEntry(const QString& trash, const QString& path, QString& infoPath, QString& filesPath) {
    const QFileInfo original(path);
    const QString base = original.completeBaseName();
    const QString suffix = original.suffix().isEmpty() ? QString() : QLatin1Char('.') + original.suffix();
    const QByteArray text =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(original.absoluteFilePath(), "/") +
        "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
    // Names run file.wav, file.2.wav, file.3.wav and so on, skipping any name that files/ already
    // holds; after 9999 tries the reservation fails.
    for (int number = 1; number < 10000; ++number) {
        const QString name =
            number == 1 ? original.fileName() : base + QLatin1Char('.') + QString::number(number) + suffix;
        filesPath = trash + QStringLiteral("/files/") + name;
        infoPath = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        if (QFileInfo::exists(filesPath))
            continue;
        QFile info(infoPath);
        // NewOnly fails when the .trashinfo already exists, so two writers never get the same
        // name; a half-written info is removed.
        if (info.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const bool written = info.write(text) == text.size() && info.flush();
            info.close();
            if (written)
                return true;
            QFile::remove(infoPath);
            return false;
        }
        // Only an open failure because the info already exists moves on to the next number.
        if (info.error() != QFileDevice::OpenError || !QFileInfo::exists(infoPath))
            return false;
    }
    return false;
}

// Copies the file whole and only then removes the original; the copy goes again when the original stays.
bool CopyThenRemove(const QString& path, const QString& target, QString& error) {
    // A copy of the wrong size counts as failed.
    if (!QFile::copy(path, target) || QFileInfo(target).size() != QFileInfo(path).size()) {
        QFile::remove(target);
        error = QStringLiteral("it could not be copied into the Trash");
        return false;
    }
    // When the original cannot be removed, the copy goes too, so the file is never in both places.
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        error = ErrnoText(errno);
        QFile::remove(target);
        return false;
    }
    return true;
}

bool MoveInto(const QString& trash, const QString& path, bool copyAcross, TTrashOutcome& outcome) {
    QString infoPath, filesPath;
    if (!ReserveEntry(trash, path, infoPath, filesPath)) {
        outcome.Error = QStringLiteral("no entry could be made in the Trash at %1").arg(trash);
        return false;
    }
    const QByteArray from = QFile::encodeName(path);
    // EXDEV means the file is on another device than the Trash; only then, and only with
    // copyAcross, is it copied.
    bool moved = ::rename(from.constData(), QFile::encodeName(filesPath).constData()) == 0;
    const int failure = moved ? 0 : errno;
    if (!moved)
        outcome.Error = ErrnoText(failure);
    if (!moved && failure == EXDEV && copyAcross)
        moved = CopyThenRemove(path, filesPath, outcome.Error);
    if (!moved) {
        QFile::remove(infoPath);
        return false;
    }
    outcome = {true, filesPath, infoPath, {}};
    return true;
}

} // namespace

QString HomeTrashFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME falls back to ~/.local/share.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Trash");
}

TTrashOutcome MoveToTrash(const QString& path) {
    TTrashOutcome outcome;
    const QFileInfo file(path);
    dev_t fileDevice = 0, homeDevice = 0;
    if (!file.exists() || file.isDir() || !DeviceOf(file.absoluteFilePath(), fileDevice)) {
        outcome.Error = QStringLiteral("the file is not there");
        return outcome;
    }
    const QString home = HomeTrashFolder();
    // The home Trash's parent folder is made first; haveHome is false when any step fails.
    const bool haveHome =
        QDir().mkpath(QFileInfo(home).absolutePath()) && MakeTrashFolder(home) && DeviceOf(home, homeDevice);
    if (haveHome && homeDevice == fileDevice) {
        MoveInto(home, file.absoluteFilePath(), false, outcome);
        return outcome;
    }
    const QString volume = VolumeTrashFolder(TopFolderOf(file.absoluteFilePath(), fileDevice));
    if (!volume.isEmpty() && MoveInto(volume, file.absoluteFilePath(), false, outcome))
        return outcome;
    // The last resort, with copyAcross set; this attempt's error replaces the volume attempt's.
    if (haveHome)
        MoveInto(home, file.absoluteFilePath(), true, outcome);
    else if (outcome.Error.isEmpty())
        outcome.Error = QStringLiteral("there is no Trash to move it to");
    return outcome;
}

bool RestoreFromTrash(const TTrashOutcome& outcome, const QString& originalPath) {
    if (!outcome.Moved || QFileInfo::exists(originalPath))
        return false;
    // Rename first, and copy when that fails; the trashed file and its info are removed only after
    // one of them worked.
    if (::rename(QFile::encodeName(outcome.TrashedPath).constData(),
                 QFile::encodeName(originalPath).constData()) != 0 &&
        !QFile::copy(outcome.TrashedPath, originalPath))
        return false;
    QFile::remove(outcome.TrashedPath);
    QFile::remove(outcome.InfoPath);
    return true;
}
