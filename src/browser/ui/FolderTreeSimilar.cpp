// The navigator's "Similar to …" places: kept in the settings file, so that the
// history, the bookmarks and the next start find them as they were made.
#include "browser/ui/FolderTreeFrame.h"

#include "browser/ui/FolderTreeModel.h"
#include "core/RegIniFile.h"

#include <algorithm>

namespace {

const QString SimilarPlacesSection = QStringLiteral("Similar Places");
constexpr int SimilarPicture = 4; // the search results' magnifier

// The navigator finds a node by its caption ignoring case.
bool SameCaption(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void TFolderTreeFrame::LoadSimilarPlaces() {
    FSimilarPlaces.clear();
    const TRegIniFile& store = FStore;
    for (const QString& key : store.ReadSection(SimilarPlacesSection))
        if (auto place = TSimilarPlace::FromStoredText(store.ReadString(SimilarPlacesSection, key, {})))
            FSimilarPlaces.push_back(std::move(*place));
    if (FSimilarPlaces.size() > size_t(MaxSimilarPlaces))
        FSimilarPlaces.erase(FSimilarPlaces.begin(), FSimilarPlaces.end() - MaxSimilarPlaces);
    for (const TSimilarPlace& place : FSimilarPlaces)
        AddSimilarNode(place);
}

TFolderNode* TFolderTreeFrame::AddSimilarNode(const TSimilarPlace& place) {
    TFolderNode* node = AddChild(FLibraryNode, ftSimilar, 0, place.Caption(), nullptr, SimilarPicture);
    node->Data.SampleFilter = place.SampleFilter();
    node->Data.SampleOrder = place.Nearest;
    return node;
}

void TFolderTreeFrame::SaveSimilarPlaces() {
    TRegIniFile::TBatch batch(FStore);
    FStore.EraseSection(SimilarPlacesSection);
    int number = 0;
    for (const TSimilarPlace& place : FSimilarPlaces)
        FStore.WriteString(SimilarPlacesSection, QStringLiteral("Place%1").arg(++number), place.StoredText());
    batch.Commit();
}

// A place made again (other options) keeps its node, so that the history does
// not see the focus leave it; the oldest places make room for new ones.
void TFolderTreeFrame::ShowSimilar(const TSimilarPlace& place) {
    const QString caption = place.Caption();
    std::erase_if(FSimilarPlaces,
                  [&](const TSimilarPlace& kept) { return SameCaption(kept.Caption(), caption); });
    FSimilarPlaces.push_back(place);
    while (FSimilarPlaces.size() > size_t(MaxSimilarPlaces)) {
        TFolderNode* old = FLibraryNode->FindChild(FSimilarPlaces.front().Caption());
        if (old && old->Data.FolderType == ftSimilar)
            FModel->RemoveNode(old);
        FSimilarPlaces.erase(FSimilarPlaces.begin());
    }
    SaveSimilarPlaces();
    TFolderNode* node = FLibraryNode->FindChild(caption);
    if (!node || node->Data.FolderType != ftSimilar) {
        ShowNode(AddSimilarNode(place));
        return;
    }
    node->Data.SampleFilter = place.SampleFilter();
    node->Data.SampleOrder = place.Nearest;
    if (node == FocusedNode() && OnFocusChanged)
        OnFocusChanged(node->Data); // lists it again
    else
        ShowNode(node);
}

std::optional<TSimilarPlace> TFolderTreeFrame::SelectedSimilarPlace() const {
    const PNodeData node = Selected();
    if (!node || node->FolderType != ftSimilar)
        return std::nullopt;
    const auto found =
        std::find_if(FSimilarPlaces.begin(), FSimilarPlaces.end(),
                     [&](const TSimilarPlace& place) { return SameCaption(place.Caption(), node->Name); });
    return found == FSimilarPlaces.end() ? std::nullopt : std::optional(*found);
}
