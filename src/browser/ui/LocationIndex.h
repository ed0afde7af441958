#pragma once

#include "db/NavigatorQueries.h"

#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The library's folders as the navigator's Locations branch arranges them: the
// root "/", then one step per folder, steps that differ only in letter case
// sharing one entry, each entry's children in the order their folders come.
// The entries hold no texts of their own, only places in the folder paths, so
// that 50,000 folders are arranged in a few milliseconds; the navigator makes
// the nodes of a folder's children only when they are first asked for. The
// folders are arranged when a folder below the root is first asked about: a
// start that shows the Locations node closed has no need of them.
class TLocationIndex {
public:
    // The entry of the "Locations" node itself, and of the root "/" below it.
    static constexpr int Top = 0;
    static constexpr int Root = 1;

    // folders: paths with a trailing "/", in the order the branch lists them.
    explicit TLocationIndex(QStringList folders);
    // The folders read only when first needed, the outline telling what the
    // closed branch shows until then: a start that never opens Locations never
    // reads the folders of a large library.
    TLocationIndex(std::function<QStringList()> readFolders, TLocationsOutline outline);

    // The entries directly under entry, in order.
    std::vector<int> Children(int entry);
    bool HasChildren(int entry);
    QStringView Caption(int entry);
    // The folder an entry stands for, with its trailing "/": what its node shows.
    QStringView Folder(int entry);
    // The folder of an entry with children as the first child's path wrote it:
    // what its "All from here" shows (empty for the Locations node).
    QStringView AllFromHere(int entry);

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
        std::size_t Hash = 0;  // of the caption, seeded with the parent
    };
    void Arrange();
    void AddPath(int path);
    int Step(int parent, int path, int start, int length);
    int Find(int parent, QStringView caption, std::size_t hash) const;
    void Remember(int entry);
    QStringView Text(int path, int length) const;
    QStringView StoredCaption(int entry) const;

    std::function<QStringList()> FReadFolders; // until arranged, when not given
    QStringList FFolders;                      // as given, until arranged
    bool FHasRoot = false;
    bool FRootHasChildren = false;
    bool FArranged = false;
    QStringList FPaths; // the folders arranged, as their steps write them
    std::vector<TEntry> FEntries;
    // Entries by their hash, open addressing, the hash's high half beside each
    // entry so that a probe rarely reaches the entries. Kept at most half full,
    // its size a power of two; eight bytes a slot keep it in the cache.
    struct TSlot {
        std::uint32_t Tag = 0;
        std::int32_t Entry = -1; // -1: free
    };
    std::vector<TSlot> FSlots;
    // The entries the last path went through, and that path: the next path,
    // which in name order shares most of its steps, starts from them.
    std::vector<int> FTrail;
    int FTrailPath = -1;
};
