/*
 * Parses the kernel's mountinfo text into TMount records and answers questions about them. Paths
 * and mount points are compared in folder form, always ending in "/". MountOf picks the innermost
 * mount holding a path, and IsMounted, FileSystemsOf and MountsUnder build on it or on the same
 * prefix test.
 */
#include "core/MountTable.h"

#include <QFile>
#include <QList>
#include <algorithm>

namespace {

// The table writes space, tab, newline and backslash in paths as \ooo.
QString Unescaped(const QByteArray& field) {
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three more characters after the backslash: "\040" becomes a space. A
        // backslash near the end, or one followed by non-octal digits, is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                bytes.append(char(code));
                i += 3;
                continue;
            }
        }
        bytes.append(field[i]);
    }
    // The bytes are decoded as a file name, using the local 8-bit encoding, only after every
    // escape has been replaced.
    return QFile::decodeName(bytes);
}

QString AsFolder(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return path;
}

bool LiesUnder(const QString& path, const QString& folder) {
    // The path is put in folder form first, so "/mnt" lies under "/mnt/" while "/mntx" does not.
    return AsFolder(path).startsWith(folder);
}

// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the mount
// point is the fifth field; type and source follow the "-".
std::optional<TMount> ParseLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype separator = fields.indexOf(QByteArray("-"));
    // At least six fixed fields must come before "-", with type and source after it. A blank line,
    // such as the one after the final newline, splits into a single field and is skipped.
    if (fields.size() < 5 || separator < 6 || separator + 2 >= fields.size())
        return std::nullopt;
    // The type is taken as plain UTF-8, while the mount point and the source are unescaped.
    return TMount{AsFolder(Unescaped(fields[4])), QString::fromUtf8(fields[separator + 1]),
                  Unescaped(fields[separator + 2])};
}

} // namespace

QList<TMount> ParseMountInfo(const QByteArray& text) {
    QList<TMount> mounts;
    for (const QByteArray& line : text.split('\n'))
        if (const std::optional<TMount> mount = ParseLine(line))
            mounts.append(*mount);
    return mounts;
}

QString MountInfoFileName() {
    return QStringLiteral("/proc/self/mountinfo");
}

QList<TMount> CurrentMounts() {
    QFile file(MountInfoFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseMountInfo(file.readAll());
}

std::optional<TMount> MountOf(const QList<TMount>& mounts, const QString& path) {
    std::optional<TMount> found;
    // With mounts "/" and "/home/" and path "/home/a", the result is "/home/". A later mount of
    // equal length replaces the earlier one, so the last mount stacked on a point wins.
    for (const TMount& mount : mounts)
        if (LiesUnder(path, mount.MountPoint) &&
            (!found || mount.MountPoint.size() >= found->MountPoint.size()))
            found = mount;
    return found;
}

bool IsMounted(const QList<TMount>& mounts, const TMount& fileSystem) {
    // The lookup is for the mount point itself. If something else was mounted on top of it later,
    // that mount is found instead and the answer is false.
    const std::optional<TMount> current = MountOf(mounts, fileSystem.MountPoint);
    return current && current->MountPoint == fileSystem.MountPoint && current->Type == fileSystem.Type;
}

QList<TMount> MountsUnder(const QList<TMount>& mounts, const QString& folder) {
    QList<TMount> under;
    for (const TMount& mount : mounts)
        if (LiesUnder(mount.MountPoint, AsFolder(folder)))
            under.append(mount);
    return under;
}

bool LiesUnderAny(const QString& path, const QStringList& mountPoints) {
    return std::any_of(mountPoints.begin(), mountPoints.end(),
                       [&](const QString& mountPoint) { return LiesUnder(path, mountPoint); });
}

QList<TMount> FileSystemsOf(const QList<TMount>& mounts, const QStringList& folders) {
    QList<TMount> fileSystems;
    const auto add = [&](const TMount& mount) {
        // The check compares all three fields, so a file system reached from two folders is listed
        // once, at its first position.
        if (!fileSystems.contains(mount))
            fileSystems.append(mount);
    };
    for (const QString& folder : folders) {
        if (const std::optional<TMount> mount = MountOf(mounts, folder))
            add(*mount);
        for (const TMount& mount : MountsUnder(mounts, folder))
            add(mount);
    }
    return fileSystems;
}

bool IsNetworkFileSystem(const QString& type) {
    static const QStringList network = {QStringLiteral("nfs"),   QStringLiteral("nfs4"),
                                        QStringLiteral("cifs"),  QStringLiteral("smb3"),
                                        QStringLiteral("smbfs"), QStringLiteral("9p")};
    // Any FUSE mount counts, for example "fuse.sshfs".
    return network.contains(type) || type.startsWith(QLatin1String("fuse."));
}
