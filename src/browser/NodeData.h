#pragma once

#include "smartgroups/SmartGroup.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The kind of a navigator node. Stored as one byte in this order; append only.
enum TFolderType : std::uint8_t {
    ftRoot,
    ftLocationsRoot,
    ftLocation,
    ftAllFromHereLocation,
    ftFormatRoot,
    ftFormatChannels,
    ftFormatChannelsItem,
    ftFormatBitsPerSample,
    ftFormatBitsPerSampleItem,
    ftFormatFileType,
    ftFormatFileTypeItem,
    ftFormatSampleRate,
    ftFormatSampleRateItem,
    ftRatingRoot,
    ftRating,
    ftHistoryRoot,
    ftHistory,
    ftTagsRoot,
    ftTagCategory,
    ftTag,
    ftGroupsRoot,
    ftGroup,
    ftSmartGroupsRoot,
    ftSmartGroup,
    ftSearchResults,
    ftFormatTempo,
    ftFormatTempoItem,
    ftKeyRoot,
    ftKeyByKey,
    ftKeyByKeyItem,
    ftKeyByRootNote,
    ftKeyByRootNoteItem,
    ftCategoryRoot,
    ftCategoryItem,
    ftSimilar,
};

// Which text columns a search looks in; the index is the scope box's item index.
enum TSearchScope { ssAllTextColumns, ssName, ssPath, ssComment };

// What a navigator node is and selects. The node owns its filter; nodes that
// select no samples have none.
struct TNodeData {
    TFolderType FolderType = ftRoot;
    int ID = 0;
    QString Name;
    int ImageIndex = 0;
    int SelectedImageIndex = 0;
    std::unique_ptr<TSmartGroup> SmartGroup;
    // The samples a node lists that no rule describes (the sounds similar to one
    // sample), as a condition on the list's query; empty for the others.
    QString SampleFilter;
    // The order those samples are listed in (nearest first) until the user sorts
    // by a column; empty for the column's order.
    std::vector<qint64> SampleOrder;
};
using PNodeData = TNodeData*;

// The folder a Locations node lists (with its trailing "/"); empty for other nodes.
inline QString LocationFolder(const TNodeData& data) {
    if (data.FolderType != ftLocation || !data.SmartGroup || data.SmartGroup->RuleCount() == 0)
        return {};
    return data.SmartGroup->GetRule(0)->Value1();
}
