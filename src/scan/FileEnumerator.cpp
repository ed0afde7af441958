#include "scan/FileEnumerator.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Decodes a file name; empty optional when its bytes are not valid UTF-8.
std::optional<QString> DecodeName(const char* name) {
    const QByteArrayView bytes(name, qsizetype(std::strlen(name)));
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes); // the common case, and the same as UTF-8 for it
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

qint64 ModifiedMs(const struct stat& status) {
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

} // namespace

std::string ExtensionKey(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1));
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!std::all_of(extension.begin(), extension.end(), isAscii)) // rare: let Qt fold the case
        return QString::fromStdString(extension).toLower().toStdString();
    for (char& c : extension)
        c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return extension;
}

void TFileEnumerator::SetExtensions(const QStringList& extensions) {
    FExtensionKeys.clear();
    for (const QString& extension : extensions)
        FExtensionKeys.insert(extension.toLower().toStdString());
}

// Every entry of a directory passes here: matched on its bytes, with no QString.
bool TFileEnumerator::IsWanted(const char* name) const {
    const std::string_view fileName(name);
    return fileName.find('.') != std::string_view::npos && FExtensionKeys.contains(ExtensionKey(fileName));
}

bool TFileEnumerator::Run(const QString& root) {
    if (FAborted)
        return false;
    FBranch.clear();
    QString display = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    Walk(QFile::encodeName(display), display, true);
    return !FAborted;
}

void TFileEnumerator::Walk(const QByteArray& directory, const QString& displayDirectory, bool nameIsValid) {
    std::unique_ptr<DIR, TDirCloser> dir(opendir(directory.constData()));
    if (!dir)
        return; // missing or unreadable: nothing in it
    struct stat own = {};
    if (fstat(dirfd(dir.get()), &own) != 0)
        return;
    const TDirectoryId id{quint64(own.st_dev), quint64(own.st_ino)};
    if (FBranch.contains(id))
        return; // a link back up the tree
    FBranch.append(id);
    if (OnBeginDirectory)
        OnBeginDirectory(displayDirectory);

    QList<QByteArray> subdirectories;
    while (!FAborted) {
        const dirent* entry = readdir(dir.get());
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned char type = entry->d_type;
        struct stat status = {};
        bool statOk = false;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            statOk = fstatat(dirfd(dir.get()), name, &status, 0) == 0; // follows the link
            type = statOk && S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_DIR) {
            if (name[0] != '.')
                subdirectories.append(QByteArray(name));
            continue;
        }
        if (!IsWanted(name))
            continue;
        const QByteArrayView nameBytes(name, qsizetype(std::strlen(name)));
        if (!nameIsValid || !nameBytes.isValidUtf8()) {
            if (OnUnreadableName)
                OnUnreadableName(displayDirectory, nameBytes.toByteArray());
            continue;
        }
        if (!statOk)
            statOk = fstatat(dirfd(dir.get()), name, &status, 0) == 0;
        const TFoundFile file{displayDirectory,
                              nameBytes,
                              statOk,
                              statOk && S_ISREG(status.st_mode),
                              statOk ? qint64(status.st_size) : 0,
                              statOk ? ModifiedMs(status) : 0};
        if (OnFoundFile)
            OnFoundFile(file);
    }
    dir.reset();
    for (const QByteArray& subdirectory : subdirectories) {
        if (FAborted)
            break;
        const std::optional<QString> name = DecodeName(subdirectory.constData());
        // A folder whose name is not UTF-8 is still walked, but its files are reported
        // as unreadable names: their paths could not be stored and found again.
        Walk(directory + subdirectory + '/',
             displayDirectory + (name ? *name : QString::fromUtf8(subdirectory)) + QLatin1Char('/'),
             nameIsValid && name.has_value());
    }
    FBranch.removeLast();
}
