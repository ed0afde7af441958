#include "browser/ui/LocationIndex.h"

#include "browser/CaptionHash.h"

#include <algorithm>
#include <utility>

namespace {

const QChar Delimiter = QLatin1Char('/');
const QString RootFolder = QStringLiteral("/");

// The folder as the walk of its steps writes it: one "/" between steps and one
// at the end. Folders the scanner records are written so already.
QString Normalised(const QString& folder) {
    const auto doubled = std::adjacent_find(
        folder.begin(), folder.end(), [](QChar a, QChar b) { return a == Delimiter && b == Delimiter; });
    if (doubled == folder.end() && folder.endsWith(Delimiter))
        return folder;
    const QStringList steps = folder.split(Delimiter, Qt::SkipEmptyParts);
    return steps.isEmpty() ? QString(Delimiter) : Delimiter + steps.join(Delimiter) + Delimiter;
}

// The smallest power of two that holds entries at most half full.
std::size_t SlotsFor(qsizetype entries) {
    std::size_t slots = 64;
    while (slots < std::size_t(entries) * 2)
        slots *= 2;
    return slots;
}

// The first slot to try: FNV's low bits depend only on the low bits of what
// it hashed, so the high ones are folded in.
std::size_t FirstSlot(std::size_t hash, std::size_t mask) {
    return (hash ^ (hash >> 29) ^ (hash >> 47)) & mask;
}

std::uint32_t Tag(std::size_t hash) {
    return std::uint32_t(hash >> 32);
}

} // namespace

TLocationIndex::TLocationIndex(QStringList folders) : FFolders(std::move(folders)) {
    for (const QString& folder : FFolders) {
        if (!folder.startsWith(Delimiter))
            continue;
        FHasRoot = true;
        FRootHasChildren = std::any_of(folder.begin(), folder.end(), [](QChar c) { return c != Delimiter; });
        if (FRootHasChildren)
            break;
    }
}

TLocationIndex::TLocationIndex(std::function<QStringList()> readFolders, TLocationsOutline outline)
    : FReadFolders(std::move(readFolders)), FHasRoot(outline.HasRoot),
      FRootHasChildren(outline.RootHasChildren) {}

void TLocationIndex::Arrange() {
    if (std::exchange(FArranged, true))
        return;
    if (FReadFolders)
        FFolders = std::exchange(FReadFolders, {})();
    FEntries.reserve(size_t(FFolders.size()) + 2);
    FEntries.emplace_back(); // Top
    FSlots.assign(SlotsFor(FFolders.size() + 1), {});
    FPaths.reserve(FFolders.size());
    for (const QString& folder : std::exchange(FFolders, {})) {
        if (!folder.startsWith(Delimiter))
            continue; // not a folder this program records; nothing sensible to show it under
        FPaths.append(Normalised(folder));
        AddPath(int(FPaths.size()) - 1); // the first makes Root
    }
}

// The steps this path shares with the last one are those of the trail whose
// folders it begins with; the rest are walked one by one.
void TLocationIndex::AddPath(int path) {
    const QString& text = FPaths[path];
    while (!FTrail.empty() &&
           !text.startsWith(Text(FTrailPath, FEntries[size_t(FTrail.back())].FolderLength)))
        FTrail.pop_back();
    if (FTrail.empty())
        FTrail.push_back(Step(Top, path, 0, 1)); // the root "/"
    FTrailPath = path;
    for (int start = FEntries[size_t(FTrail.back())].FolderLength; start < text.size();) {
        const int end = int(text.indexOf(Delimiter, start));
        FTrail.push_back(Step(FTrail.back(), path, start, end - start));
        start = end + 1;
    }
}

// The child of parent captioned as the path's step ignoring case, made when there is none.
int TLocationIndex::Step(int parent, int path, int start, int length) {
    const QStringView caption = QStringView(FPaths[path]).mid(start, length);
    const std::size_t hash = CaptionHash(caption, std::size_t(parent));
    if (const int found = Find(parent, caption, hash); found >= 0)
        return found;
    const int entry = int(FEntries.size());
    TEntry made;
    made.Parent = parent;
    made.Path = path;
    made.CaptionStart = start;
    made.CaptionLength = length;
    made.FolderLength = parent == Top ? 1 : start + length + 1;
    made.Hash = hash;
    FEntries.push_back(made);
    TEntry& above = FEntries[size_t(parent)];
    if (above.LastChild < 0) {
        above.FirstChild = entry;
        above.ChildrenPath = path;
    } else {
        FEntries[size_t(above.LastChild)].NextSibling = entry;
    }
    above.LastChild = entry;
    Remember(entry);
    return entry;
}

int TLocationIndex::Find(int parent, QStringView caption, std::size_t hash) const {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = FirstSlot(hash, mask); FSlots[slot].Entry >= 0; slot = (slot + 1) & mask) {
        const int entry = FSlots[slot].Entry;
        if (FSlots[slot].Tag == Tag(hash) && FEntries[size_t(entry)].Hash == hash &&
            FEntries[size_t(entry)].Parent == parent &&
            StoredCaption(entry).compare(caption, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return -1;
}

void TLocationIndex::Remember(int entry) {
    if (FEntries.size() * 2 > FSlots.size()) {
        FSlots.assign(FSlots.size() * 2, {});
        for (int earlier = Top + 1; earlier < entry; ++earlier)
            Remember(earlier);
    }
    const std::size_t mask = FSlots.size() - 1;
    const std::size_t hash = FEntries[size_t(entry)].Hash;
    std::size_t slot = FirstSlot(hash, mask);
    while (FSlots[slot].Entry >= 0)
        slot = (slot + 1) & mask;
    FSlots[slot] = {Tag(hash), entry};
}

QStringView TLocationIndex::Text(int path, int length) const {
    return QStringView(FPaths[path]).left(length);
}

// What the Locations node and the root show is known without arranging the folders.
std::vector<int> TLocationIndex::Children(int entry) {
    if (entry == Top && !FArranged)
        return FHasRoot ? std::vector<int>{Root} : std::vector<int>{};
    Arrange();
    // The root that the outline promised may be missing from folders read later.
    if (size_t(entry) >= FEntries.size())
        return {};
    std::vector<int> children;
    for (int child = FEntries[size_t(entry)].FirstChild; child >= 0;
         child = FEntries[size_t(child)].NextSibling)
        children.push_back(child);
    return children;
}

bool TLocationIndex::HasChildren(int entry) {
    if (entry == Top)
        return FHasRoot;
    if (entry == Root)
        return FRootHasChildren;
    Arrange();
    return FEntries[size_t(entry)].FirstChild >= 0;
}

QStringView TLocationIndex::Caption(int entry) {
    if (entry == Root)
        return RootFolder;
    Arrange();
    return StoredCaption(entry);
}

QStringView TLocationIndex::StoredCaption(int entry) const {
    const TEntry& e = FEntries[size_t(entry)];
    return QStringView(FPaths[e.Path]).mid(e.CaptionStart, e.CaptionLength);
}

QStringView TLocationIndex::Folder(int entry) {
    if (entry == Root)
        return RootFolder;
    Arrange();
    const TEntry& e = FEntries[size_t(entry)];
    return Text(e.Path, e.FolderLength);
}

QStringView TLocationIndex::AllFromHere(int entry) {
    if (entry == Top)
        return {};
    Arrange();
    if (size_t(entry) >= FEntries.size())
        return {};
    const TEntry& e = FEntries[size_t(entry)];
    return e.ChildrenPath < 0 ? QStringView() : Text(e.ChildrenPath, e.FolderLength);
}
