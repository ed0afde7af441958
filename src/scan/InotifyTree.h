#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Something happened to a name inside a watched folder.
struct TTreeEvent {
    QString Directory; // with a trailing "/"
    QByteArray Name;   // empty for an event of the folder itself
    uint32_t Mask = 0; // inotify's IN_… bits
};

// Folder trees watched through one inotify instance: every folder below a
// root is watched, except those whose names begin with "." (as the scan skips
// them) and links to folders. The kernel limits the watches a user may hold
// (fs.inotify.max_user_watches); a tree that does not fit is watched in part
// and AddTree says so.
class TInotifyTree {
public:
    TInotifyTree();
    ~TInotifyTree();
    TInotifyTree(const TInotifyTree&) = delete;
    TInotifyTree& operator=(const TInotifyTree&) = delete;

    // -1 when the system gives no inotify instance.
    int Descriptor() const { return FDescriptor; }
    // False when the watch limit was reached on the way.
    bool AddTree(const QString& folder);
    // The events ready now; never waits.
    std::vector<TTreeEvent> Read();

private:
    enum class TAdd { Done, Limit, Failed };
    TAdd AddFolder(const QString& folder);

    int FDescriptor = -1;
    std::unordered_map<int, QString> FFolders; // by watch descriptor
};
