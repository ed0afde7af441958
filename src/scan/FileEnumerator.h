#pragma once

#include "scan/BytesHash.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

// One file the walk found whose extension is wanted, with what the directory
// listing and one stat of the file tell.
struct TFoundFile {
    QString Directory;   // with a trailing "/"
    QByteArrayView Name; // name and extension, valid UTF-8; the bytes live only while the file is reported
    bool StatOk = false; // false: the file went away or its attributes cannot be read
    bool IsRegular = false;
    qint64 Size = 0;
    qint64 ModifiedMs = 0; // last write, milliseconds since the epoch

    QString FileName() const { return QString::fromUtf8(Name); }
};

// The lower-case extension of a file name's UTF-8 bytes (empty without a dot):
// the key under which wanted extensions and file types are kept. Short ASCII
// extensions, nearly all of them, fit in the string itself and cost no allocation.
std::string ExtensionKey(std::string_view fileName);

// Walks a directory tree depth first: for each directory it reports the
// directory, then each wanted file in listing order, then descends into the
// subdirectories. Subdirectories whose names begin with "." are passed over;
// symbolic links are followed, but never into a directory that is already on
// the current branch; a directory that cannot be listed counts as empty.
class TFileEnumerator {
public:
    std::function<void(const QString& Directory)> OnBeginDirectory;
    std::function<void(const TFoundFile& File)> OnFoundFile;
    // A wanted file whose name is not valid UTF-8 and so cannot be recorded.
    std::function<void(const QString& Directory, const QByteArray& RawName)> OnUnreadableName;

    // Extensions (without the dot) whose files are reported; matched ignoring case.
    void SetExtensions(const QStringList& extensions);
    // Walks root (an absolute directory); false when aborted. Abort may be
    // called from another thread; an aborted enumerator walks no more.
    bool Run(const QString& root);
    void Abort() { FAborted = true; }
    bool Aborted() const { return FAborted; }

private:
    struct TDirectoryId {
        quint64 Device;
        quint64 Inode;
        bool operator==(const TDirectoryId&) const = default;
    };

    void Walk(const QByteArray& directory, const QString& displayDirectory, bool nameIsValid);
    bool IsWanted(const char* name) const;

    TBytesSet FExtensionKeys;
    QList<TDirectoryId> FBranch;
    std::atomic<bool> FAborted = false; // set from another thread while walking
};
