#include "scan/FileEnumerator.h"

#include "core/KernelFileSystem.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Descriptors held open along the branch being walked. Below this depth the
// walk closes those of folders higher up and reopens them through ".." on its
// way back, so that a deep tree does not run out of descriptors.
constexpr size_t MaxOpenLevels = 32;

constexpr int OpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

const QString HiddenFolder = QStringLiteral("Not scanned: the folder's name begins with \".\"");
const QString KernelFolder = QStringLiteral("Not scanned: the folder belongs to a file system of the kernel");
const QString MovedFolder =
    QStringLiteral("The folder was moved while it was scanned; the rest of it was not scanned");

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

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

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

// An open descriptor, closed with its owner.
class TFileEnumerator::TDescriptor {
public:
    explicit TDescriptor(int value = -1) : FValue(value) {}
    TDescriptor(TDescriptor&& other) noexcept : FValue(std::exchange(other.FValue, -1)) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept {
        Reset(std::exchange(other.FValue, -1));
        return *this;
    }
    ~TDescriptor() { Reset(); }

    int Get() const { return FValue; }
    bool IsOpen() const { return FValue >= 0; }
    void Reset(int value = -1) {
        if (FValue >= 0)
            ::close(FValue);
        FValue = value;
    }

private:
    int FValue;
};

struct TFileEnumerator::TLevel {
    TDescriptor Descriptor; // closed while deeper folders hold the descriptors, see MaxOpenLevels
    TFolderId Id;
    QString Folder;          // with a trailing "/"
    bool NameIsValid = true; // false below a folder whose name is not UTF-8
    std::vector<TSubfolder> Subfolders;
    size_t Next = 0; // the subfolder to walk next
};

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

TFileEnumerator::TFileEnumerator() = default;
TFileEnumerator::~TFileEnumerator() = default;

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

std::optional<TFileEnumerator::TFolderId> TFileEnumerator::IdOf(int descriptor) {
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return TFolderId{quint64(status.st_dev), quint64(status.st_ino)};
}

bool TFileEnumerator::Run(const QStringList& roots) {
    FVisited.clear();
    FRootIds.clear();
    for (const QString& root : roots) {
        struct stat status = {};
        if (::stat(QFile::encodeName(root).constData(), &status) == 0)
            FRootIds.insert({quint64(status.st_dev), quint64(status.st_ino)});
    }
    for (const QString& root : roots) {
        if (FAborted)
            break;
        WalkRoot(root);
    }
    return !FAborted;
}

void TFileEnumerator::WalkRoot(const QString& root) {
    const QString folder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (BeforeListing)
        BeforeListing(folder);
    TDescriptor descriptor(::open(QFile::encodeName(folder).constData(), OpenFolderFlags));
    if (!descriptor.IsOpen()) {
        Skip(folder, QStringLiteral("Unable to open the folder: ") + SystemError(errno));
        return;
    }
    try {
        Enter(std::move(descriptor), folder, true, TEntry::Root);
        while (!FBranch.empty() && !FAborted) {
            const TLevel& level = FBranch.back();
            if (level.Next < level.Subfolders.size())
                DescendNext();
            else
                Leave();
        }
    } catch (...) {
        FBranch.clear();
        throw;
    }
    FBranch.clear();
}

void TFileEnumerator::DescendNext() {
    TLevel& parent = FBranch.back();
    const TSubfolder subfolder = parent.Subfolders[parent.Next++];
    const std::optional<QString> name = DecodeName(subfolder.Name.constData());
    // A folder whose name is not UTF-8 is still walked, but its files are reported
    // as unreadable names: their paths could not be stored and found again.
    const QString folder =
        parent.Folder + (name ? *name : QString::fromUtf8(subfolder.Name)) + QLatin1Char('/');
    const bool nameIsValid = parent.NameIsValid && name.has_value();
    if (BeforeListing)
        BeforeListing(folder);
    TDescriptor descriptor(::openat(parent.Descriptor.Get(), subfolder.Name.constData(), OpenFolderFlags));
    if (!descriptor.IsOpen()) {
        Skip(folder, QStringLiteral("Unable to open the folder: ") + SystemError(errno));
        return;
    }
    Enter(std::move(descriptor), folder, nameIsValid, subfolder.ViaLink ? TEntry::Link : TEntry::Folder);
}

void TFileEnumerator::Enter(TDescriptor descriptor, const QString& folder, bool nameIsValid, TEntry entry) {
    const std::optional<TFolderId> id = IdOf(descriptor.Get());
    if (!id) {
        Skip(folder, QStringLiteral("Unable to read the folder: ") + SystemError(errno));
        return;
    }
    if (!ShouldWalk(descriptor.Get(), *id, folder, entry))
        return;
    FVisited.insert(*id);
    if (OnBeginDirectory)
        OnBeginDirectory(folder);
    FBranch.push_back(TLevel{std::move(descriptor), *id, folder, nameIsValid, {}, 0});
    List(FBranch.back());
    LimitOpenDescriptors();
}

// Each real folder once: a second way to it leads nowhere new. A root reached
// from another root is walked as a root of its own, and a link into the roots
// leads to a folder that is walked where it lies.
bool TFileEnumerator::ShouldWalk(int descriptor, const TFolderId& id, const QString& folder, TEntry entry) {
    if (FVisited.contains(id))
        return false;
    if (entry != TEntry::Root && FRootIds.contains(id))
        return false;
    if (entry == TEntry::Link && LiesInsideRoots(descriptor))
        return false;
    // Only where the walk crosses into another file system can that be the kernel's.
    const bool crossesDevice = FBranch.empty() || FBranch.back().Id.Device != id.Device;
    if (crossesDevice && IsKernelFileSystem(descriptor)) {
        Skip(folder, KernelFolder);
        return false;
    }
    return true;
}

// Climbs from the folder through ".." to "/", looking for a root on the way.
bool TFileEnumerator::LiesInsideRoots(int descriptor) const {
    TDescriptor current(::openat(descriptor, ".", OpenFolderFlags));
    std::optional<TFolderId> id = current.IsOpen() ? IdOf(current.Get()) : std::nullopt;
    while (id) {
        if (FRootIds.contains(*id))
            return true;
        TDescriptor parent(::openat(current.Get(), "..", OpenFolderFlags));
        const std::optional<TFolderId> parentId = parent.IsOpen() ? IdOf(parent.Get()) : std::nullopt;
        if (parentId == id) // "/" is its own parent
            return false;
        current = std::move(parent);
        id = parentId;
    }
    return false;
}

// Reports the folder's wanted files and keeps its subfolders for later. The
// listing reads through a descriptor of its own, so that the folder's stays
// free for opening its subfolders.
void TFileEnumerator::List(TLevel& level) {
    const int listing = ::dup(level.Descriptor.Get());
    std::unique_ptr<DIR, TDirCloser> dir(listing >= 0 ? ::fdopendir(listing) : nullptr);
    if (!dir) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        Skip(level.Folder, QStringLiteral("Unable to read the folder: ") + SystemError(error));
        return;
    }
    while (!FAborted) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                Skip(level.Folder, QStringLiteral("Unable to read the folder: ") + SystemError(errno));
            return;
        }
        if (!IsDotOrDotDot(entry->d_name))
            ListEntry(entry->d_name, entry->d_type, level);
    }
}

void TFileEnumerator::ListEntry(const char* name, unsigned char type, TLevel& level) {
    const int folder = level.Descriptor.Get();
    bool viaLink = type == DT_LNK;
    struct stat status = {};
    bool statOk = false;
    if (type == DT_UNKNOWN) { // some file systems do not tell the type in the listing
        statOk = ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
        viaLink = statOk && S_ISLNK(status.st_mode);
        type = viaLink ? DT_LNK : (statOk && S_ISDIR(status.st_mode) ? DT_DIR : DT_REG);
    }
    if (type == DT_LNK) {
        statOk = ::fstatat(folder, name, &status, 0) == 0; // follows the link
        type = statOk && S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
    }
    if (type == DT_DIR) {
        if (name[0] == '.')
            Skip(level.Folder + QString::fromUtf8(name) + QLatin1Char('/'), HiddenFolder);
        else
            level.Subfolders.push_back({QByteArray(name), viaLink});
        return;
    }
    if (!IsWanted(name))
        return;
    const QByteArrayView nameBytes(name, qsizetype(std::strlen(name)));
    if (!level.NameIsValid || !nameBytes.isValidUtf8()) {
        if (OnUnreadableName)
            OnUnreadableName(level.Folder, nameBytes.toByteArray());
        return;
    }
    if (!statOk)
        statOk = ::fstatat(folder, name, &status, 0) == 0;
    const TFoundFile file{level.Folder,
                          nameBytes,
                          statOk,
                          statOk && S_ISREG(status.st_mode),
                          statOk ? qint64(status.st_size) : 0,
                          statOk ? ModifiedMs(status) : 0,
                          statOk ? TFileIdentity{quint64(status.st_dev), quint64(status.st_ino)}
                                 : TFileIdentity{}};
    if (OnFoundFile)
        OnFoundFile(file);
}

// Closes the descriptor of the folder MaxOpenLevels above the newest one, unless
// the way down from it went through a link: ".." would not lead back to it.
void TFileEnumerator::LimitOpenDescriptors() {
    if (FBranch.size() <= MaxOpenLevels)
        return;
    TLevel& level = FBranch[FBranch.size() - 1 - MaxOpenLevels];
    if (!level.Subfolders[level.Next - 1].ViaLink)
        level.Descriptor.Reset();
}

void TFileEnumerator::Leave() {
    TLevel child = std::move(FBranch.back());
    FBranch.pop_back();
    if (!FBranch.empty() && !FBranch.back().Descriptor.IsOpen())
        Reopen(FBranch.back(), child.Descriptor);
}

// Through the ".." of the folder just walked, which must be the same folder as
// before: otherwise the tree was moved under the walk, and the rest of this
// folder is left out rather than taken from somewhere else.
void TFileEnumerator::Reopen(TLevel& level, const TDescriptor& child) {
    TDescriptor descriptor(child.IsOpen() ? ::openat(child.Get(), "..", OpenFolderFlags) : -1);
    if (descriptor.IsOpen() && IdOf(descriptor.Get()) == level.Id) {
        level.Descriptor = std::move(descriptor);
        return;
    }
    if (level.Next < level.Subfolders.size())
        Skip(level.Folder, MovedFolder);
    level.Next = level.Subfolders.size();
}

void TFileEnumerator::Skip(const QString& folder, const QString& reason) {
    if (OnSkippedFolder)
        OnSkippedFolder(folder, reason);
}
