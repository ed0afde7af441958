#include "browser/ui/LocationIndex.h"

#include "browser/CaptionHash.h"

namespace {

const QChar Delimiter = QLatin1Char('/');

// The folder as the walk of its steps writes it: one "/" between steps and one
// at the end. Folders the scanner records are written so already.
QString Normalised(const QString& folder) {
    if (!folder.contains(QStringLiteral("//")) && folder.endsWith(Delimiter))
        return folder;
    const QStringList steps = folder.split(Delimiter, Qt::SkipEmptyParts);
    return steps.isEmpty() ? QString(Delimiter) : Delimiter + steps.join(Delimiter) + Delimiter;
}

} // namespace

TLocationIndex::TLocationIndex(const QStringList& folders) {
    FEntries.emplace_back(); // Top
    FByCaption.reserve(std::size_t(folders.size()));
    FPaths.reserve(folders.size());
    for (const QString& folder : folders) {
        if (!folder.startsWith(Delimiter))
            continue; // not a folder this program records; nothing sensible to show it under
        FPaths.append(Normalised(folder));
        AddPath(int(FPaths.size()) - 1);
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
    if (const int found = Find(parent, caption); found >= 0)
        return found;
    const int entry = int(FEntries.size());
    TEntry made;
    made.Parent = parent;
    made.Path = path;
    made.CaptionStart = start;
    made.CaptionLength = length;
    made.FolderLength = parent == Top ? 1 : start + length + 1;
    FEntries.push_back(made);
    TEntry& above = FEntries[size_t(parent)];
    if (above.LastChild < 0) {
        above.FirstChild = entry;
        above.ChildrenPath = path;
    } else {
        FEntries[size_t(above.LastChild)].NextSibling = entry;
    }
    above.LastChild = entry;
    FByCaption.emplace(CaptionHash(caption, std::size_t(parent)), entry);
    return entry;
}

int TLocationIndex::Find(int parent, QStringView caption) const {
    const auto [first, last] = FByCaption.equal_range(CaptionHash(caption, std::size_t(parent)));
    for (auto candidate = first; candidate != last; ++candidate)
        if (FEntries[size_t(candidate->second)].Parent == parent &&
            Caption(candidate->second).compare(caption, Qt::CaseInsensitive) == 0)
            return candidate->second;
    return -1;
}

QStringView TLocationIndex::Text(int path, int length) const {
    return QStringView(FPaths[path]).left(length);
}

std::vector<int> TLocationIndex::Children(int entry) const {
    std::vector<int> children;
    for (int child = FEntries[size_t(entry)].FirstChild; child >= 0;
         child = FEntries[size_t(child)].NextSibling)
        children.push_back(child);
    return children;
}

QStringView TLocationIndex::Caption(int entry) const {
    const TEntry& e = FEntries[size_t(entry)];
    return QStringView(FPaths[e.Path]).mid(e.CaptionStart, e.CaptionLength);
}

QStringView TLocationIndex::Folder(int entry) const {
    const TEntry& e = FEntries[size_t(entry)];
    return Text(e.Path, e.FolderLength);
}

QStringView TLocationIndex::AllFromHere(int entry) const {
    const TEntry& e = FEntries[size_t(entry)];
    return e.ChildrenPath < 0 ? QStringView() : Text(e.ChildrenPath, e.FolderLength);
}
