/*
 * Picks the centred message for an empty sample list from the node's kind alone; the node's name
 * and filter play no part.
 */
#include "browser/EmptyListText.h"

QString EmptyListText(const TNodeData& node) {
    switch (node.FolderType) {
    case ftSearchResults:
        return QStringLiteral("No samples match this search");
    case ftSimilar:
        return QStringLiteral("No other analysed sample is like this one with these options");
    case ftLocation:
        return QStringLiteral(
            "No samples in this folder itself.\nIts \"All from here\" item lists the samples of "
            "its sub-folders.");
    case ftTag:
        return QStringLiteral("No samples carry this tag yet");
    case ftGroup:
        return QStringLiteral(
            "This group is empty.\nAdd samples to it with \"Add to Group\" on their right-click menu.");
    case ftSmartGroup:
        return QStringLiteral("No samples meet this smart group's rules");
    case ftHistory:
        return QStringLiteral("No samples here yet");
    // Key, root-note and category items are filled by the background analysis, so they share one
    // text telling the user the list may still grow.
    case ftKeyByKeyItem:
    case ftKeyByRootNoteItem:
    case ftCategoryItem:
        return QStringLiteral("No samples here yet.\nThe list fills as the background analysis gets to "
                              "your samples.");
    // Every other kind gets this text.
    default:
        return QStringLiteral("No samples here");
    }
}
