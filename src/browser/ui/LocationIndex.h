#pragma once

#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <unordered_map>
#include <vector>

// The library's folders as the navigator's Locations branch arranges them: the
// root "/", then one step per folder, steps that differ only in letter case
// sharing one entry, each entry's children in the order their folders come.
// The entries hold no texts of their own, only places in the folder paths, so
// that 50,000 folders are arranged in a few milliseconds; the navigator makes
// the nodes of a folder's children only when they are first asked for.
class TLocationIndex {
public:
    // The entry of the "Locations" node itself.
    static constexpr int Top = 0;

    // folders: paths with a trailing "/", in the order the branch lists them.
    explicit TLocationIndex(const QStringList& folders);

    // The entries directly under entry, in order.
    std::vector<int> Children(int entry) const;
    QStringView Caption(int entry) const;
    // The folder an entry stands for, with its trailing "/": what its node shows.
    QStringView Folder(int entry) const;
    // The folder of an entry with children as the first child's path wrote it:
    // what its "All from here" shows (empty for the Locations node).
    QStringView AllFromHere(int entry) const;

private:
    struct TEntry {
        int Parent = -1;
        int Path = -1;        // the path that made the entry
        int CaptionStart = 0; // in that path
        int CaptionLength = 0;
        int FolderLength = 0; // the folder is the first FolderLength characters of the path
        int FirstChild = -1;
        int LastChild = -1;
        int NextSibling = -1;
        int ChildrenPath = -1; // the path that made the first child
    };
    void AddPath(int path);
    int Step(int parent, int path, int start, int length);
    int Find(int parent, QStringView caption) const;
    QStringView Text(int path, int length) const;

    QStringList FPaths;
    std::vector<TEntry> FEntries;
    // Entries by the hash of their caption seeded with their parent.
    std::unordered_multimap<std::size_t, int> FByCaption;
    // The entries the last path went through, and that path: the next path,
    // which in name order shares most of its steps, starts from them.
    std::vector<int> FTrail;
    int FTrailPath = -1;
};
