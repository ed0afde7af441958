#include "browser/ui/LocationChildren.h"

#include "browser/CaptionKey.h"
#include "browser/ui/FolderTreeModel.h"

TFolderNode* TLocationChildren::Find(const TFolderNode* parent, const QString& caption) const {
    const auto siblings = FChildren.find(parent);
    if (siblings == FChildren.end())
        return nullptr;
    const auto found = siblings->second.find(CaptionKey(caption));
    return found == siblings->second.end() ? nullptr : found->second;
}

// The first folder of a caption stays the one found, as a search in order would.
void TLocationChildren::Add(TFolderNode* folder) {
    FChildren[folder->Parent].try_emplace(CaptionKey(folder->Data.Name), folder);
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
