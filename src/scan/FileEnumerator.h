#pragma once

#include "db/FileIdentity.h"
#include "scan/BytesHash.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// One file the walk found whose extension is wanted, with what the directory
// listing and one stat of the file tell.
struct TFoundFile {
    QString Directory;   // with a trailing "/"
    QByteArrayView Name; // name and extension, valid UTF-8; the bytes live only while the file is reported
    bool StatOk = false; // false: the file went away or its attributes cannot be read
    bool IsRegular = false;
    qint64 Size = 0;
    qint64 ModifiedMs = 0; // last write, milliseconds since the epoch
    TFileIdentity Identity;

    QString FileName() const { return QString::fromUtf8(Name); }
};

// The lower-case extension of a file name's UTF-8 bytes (empty without a dot):
// the key under which wanted extensions and file types are kept. Short ASCII
// extensions, nearly all of them, fit in the string itself and cost no allocation.
std::string ExtensionKey(std::string_view fileName);

// Walks directory trees depth first: for each directory it reports the
// directory, then each wanted file in listing order, then descends into the
// subdirectories. Folders are opened relative to their parent's descriptor, so
// neither the depth of a tree nor the length of its paths limits the walk.
//
// Each real folder (device and inode) is walked once per Run, however many
// links lead to it: a link to a folder inside one of the roots is not followed
// (the folder is walked where it lies), a link to a folder elsewhere is. A
// folder that is not walked is reported with the reason: its name begins with
// "." (trash, version control), it belongs to a file system of the kernel, or
// it cannot be opened or read.
class TFileEnumerator {
public:
    std::function<void(const QString& Directory)> OnBeginDirectory;
    std::function<void(const TFoundFile& File)> OnFoundFile;
    // A wanted file whose name is not valid UTF-8 and so cannot be recorded.
    std::function<void(const QString& Directory, const QByteArray& RawName)> OnUnreadableName;
    // A folder (with a trailing "/") that is not walked, and why.
    std::function<void(const QString& Folder, const QString& Reason)> OnSkippedFolder;
    // Runs before each folder is opened: a seam where tests and benchmarks stand
    // in for slow storage.
    std::function<void(const QString& Folder)> BeforeListing;

    TFileEnumerator();
    ~TFileEnumerator();
    TFileEnumerator(const TFileEnumerator&) = delete;
    TFileEnumerator& operator=(const TFileEnumerator&) = delete;

    // Extensions (without the dot) whose files are reported; matched ignoring case.
    void SetExtensions(const QStringList& extensions);
    // Walks the roots (absolute directories) one after the other; false when
    // aborted. Abort may be called from another thread; an aborted enumerator
    // walks no more.
    bool Run(const QStringList& roots);
    void Abort() { FAborted = true; }
    bool Aborted() const { return FAborted; }

private:
    struct TFolderId {
        quint64 Device = 0;
        quint64 Inode = 0;
        bool operator==(const TFolderId&) const = default;
    };
    struct TFolderIdHash {
        size_t operator()(const TFolderId& id) const {
            return std::hash<quint64>{}(id.Inode * 31 + id.Device);
        }
    };
    struct TSubfolder {
        QByteArray Name;
        bool ViaLink = false;
    };
    enum class TEntry { Root, Folder, Link }; // how the walk came to a folder
    class TDescriptor;
    struct TLevel; // a folder on the branch being walked

    static std::optional<TFolderId> IdOf(int descriptor);
    void WalkRoot(const QString& root);
    void DescendNext();
    void Enter(TDescriptor descriptor, const QString& folder, bool nameIsValid, TEntry entry);
    bool ShouldWalk(int descriptor, const TFolderId& id, const QString& folder, TEntry entry);
    bool LiesInsideRoots(int descriptor) const;
    void List(TLevel& level);
    void ListEntry(const char* name, unsigned char type, TLevel& level);
    void LimitOpenDescriptors();
    void Leave();
    void Reopen(TLevel& level, const TDescriptor& child);
    void Skip(const QString& folder, const QString& reason);
    bool IsWanted(const char* name) const;

    TBytesSet FExtensionKeys;
    std::unordered_set<TFolderId, TFolderIdHash> FRootIds;
    std::unordered_set<TFolderId, TFolderIdHash> FVisited; // during Run
    std::vector<TLevel> FBranch;                           // during Run
    std::atomic<bool> FAborted = false;                    // set from another thread while walking
};
