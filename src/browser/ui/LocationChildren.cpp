#include "browser/ui/LocationChildren.h"

#include "browser/CaptionHash.h"
#include "browser/ui/FolderTreeModel.h"

#include <cstdint>

namespace {

std::size_t Key(const TFolderNode* parent, const QString& caption) {
    return CaptionHash(caption, reinterpret_cast<std::uintptr_t>(parent));
}

} // namespace

TLocationChildren::TLocationChildren(qsizetype folders) {
    FChildren.reserve(std::size_t(folders));
}

TFolderNode* TLocationChildren::Find(const TFolderNode* parent, const QString& caption) const {
    const auto [first, last] = FChildren.equal_range(Key(parent, caption));
    for (auto candidate = first; candidate != last; ++candidate) {
        TFolderNode* node = candidate->second;
        if (node->Parent == parent && node->Data.Name.compare(caption, Qt::CaseInsensitive) == 0)
            return node;
    }
    return nullptr;
}

// Only a caption not found is added, so a parent never holds two that match.
void TLocationChildren::Add(TFolderNode* folder) {
    FChildren.emplace(Key(folder->Parent, folder->Data.Name), folder);
}

// The trail's folder texts lie inside one another, so the shared part is what
// is left after dropping the steps from the end that the new path leaves.
TFolderNode* TLocationChildren::Resume(const QString& folderPath, QString& folder) {
    while (!FTrail.empty() && !folderPath.startsWith(FTrail.back().first))
        FTrail.pop_back();
    if (FTrail.empty()) {
        folder.clear();
        return nullptr;
    }
    folder = FTrail.back().first;
    return FTrail.back().second;
}

void TLocationChildren::Reached(const QString& folder, TFolderNode* node) {
    FTrail.emplace_back(folder, node);
}
