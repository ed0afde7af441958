/*
 * Table-driven tests of the command rules. CommandEnabled decides from a TCommandFacts whether an
 * action is enabled. NavigatorMenuShows decides which entries the navigator's context menu shows
 * for a node kind. The Facts helper sets the node kind, focus and selection count, and leaves the
 * window-state flags at their defaults. Each table row pairs an action name with its facts and the
 * expected answer, and every failure prints the inputs.
 */
#include "browser/CommandRules.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The other fields keep their defaults. The second test shows them: no bookmarks, no first scan
// completed, no way back, and full mode on.
TCommandFacts Facts(std::optional<TFolderType> node, bool sampleFocused, int selected) {
    TCommandFacts facts;
    facts.Node = node;
    facts.SampleFocused = sampleFocused;
    facts.Selected = selected;
    return facts;
}

// One row of the enabling table: the action's name, the facts it is judged on, and whether it
// should be enabled.
struct TRuleCase {
    const char* Action;
    TCommandFacts Facts;
    bool Enabled;
};

TEST(CommandRules, EnablingFollowsNodeKindFocusedSampleAndSelectedCount) {
    // For example, actProperties is enabled for one selected sample but not for two.
    // actDeleteFromGroup needs both a group node and a focused sample, and a smart group does not
    // qualify.
    const TRuleCase cases[] = {
        {"actScanFromFolder", Facts(ftLocation, false, 0), true},
        {"actScanFromFolder", Facts(ftAllFromHereLocation, false, 0), false},
        {"actScan", Facts(std::nullopt, false, 0), true},
        {"actEditGroup", Facts(ftGroup, false, 0), true},
        {"actEditGroup", Facts(ftGroupsRoot, false, 0), false},
        {"actDeleteSmartGroup", Facts(ftSmartGroup, false, 0), true},
        {"actDeleteSmartGroup", Facts(ftGroup, false, 0), false},
        {"actNewTag", Facts(ftTag, false, 0), true},
        {"actNewTag", Facts(ftTagsRoot, false, 0), false},
        {"actExportSampleFilenames", Facts(ftSmartGroup, false, 0), true},
        {"actExportSampleFilenames", Facts(ftTag, true, 1), false},
        {"actPlay", Facts(ftRoot, true, 3), true},
        {"actPlay", Facts(ftRoot, false, 0), false},
        {"actSetRatingTo3", Facts(ftRoot, true, 500), true},
        {"actSetRatingTo0", Facts(ftRoot, false, 0), false},
        {"actProperties", Facts(ftRoot, true, 1), true},
        {"actProperties", Facts(ftRoot, true, 2), false},
        {"actCopyPathToClipboard", Facts(ftRoot, true, 2), false},
        {"actLaunchAssociatedApp", Facts(ftHistory, true, 1), true},
        {"actDeleteFromGroup", Facts(ftGroup, true, 4), true},
        {"actDeleteFromGroup", Facts(ftSmartGroup, true, 4), false},
        {"actDeleteFromGroup", Facts(ftGroup, false, 0), false},
        {"actLocateInNavigator", Facts(ftTag, true, 1), true},
        {"actLocateInNavigator", Facts(ftLocation, true, 1), false},
        {"actLocateInNavigator", Facts(std::nullopt, true, 1), false},
        {"actAddBookmark", Facts(ftFormatRoot, false, 0), true},
        {"actAddBookmark", Facts(std::nullopt, false, 0), false},
        {"actStop", Facts(std::nullopt, false, 0), true},
    };
    // The node is printed as its number, or -1 when there is none.
    for (const TRuleCase& c : cases)
        EXPECT_EQ(CommandEnabled(QString::fromLatin1(c.Action), c.Facts), c.Enabled)
            << c.Action << " node " << (c.Facts.Node ? int(*c.Facts.Node) : -1) << " focused "
            << c.Facts.SampleFocused << " selected " << c.Facts.Selected;
}

TEST(CommandRules, BookmarksPurgeAndHistoryFollowTheWindowsState) {
    // With every window-state flag at its default, all three commands are off, although the root
    // node is given.
    TCommandFacts facts = Facts(ftRoot, false, 0);
    EXPECT_FALSE(CommandEnabled(QStringLiteral("actEditBookmarks"), facts));
    EXPECT_FALSE(CommandEnabled(QStringLiteral("actPurgeSamples"), facts));
    EXPECT_FALSE(CommandEnabled(QStringLiteral("actNavigateBack"), facts));
    facts.HasBookmarks = true;
    facts.FirstScanCompleted = true;
    facts.CanGoBack = true;
    EXPECT_TRUE(CommandEnabled(QStringLiteral("actEditBookmarks"), facts));
    EXPECT_TRUE(CommandEnabled(QStringLiteral("actPurgeSamples"), facts));
    EXPECT_TRUE(CommandEnabled(QStringLiteral("actNavigateBack"), facts));
    facts.FullMode = false; // mini mode edits no bookmarks
    EXPECT_FALSE(CommandEnabled(QStringLiteral("actEditBookmarks"), facts));
    // Add Bookmark is also off in mini mode, even with a root node.
    EXPECT_FALSE(CommandEnabled(QStringLiteral("actAddBookmark"), facts));
}

TEST(CommandRules, NavigatorMenuShowsEachEntryOnlyForItsNodeKinds) {
    struct TCase {
        std::optional<TFolderType> Node;
        std::vector<const char*> Shown;
    };
    // The order of this list fixes the order of the shown entries, so each expected list must
    // follow it.
    const char* const entries[] = {"actScanFromFolder",   "actNewGroup",
                                   "actNewSmartGroup",    "actNewTagCategory",
                                   "actNewTag",           "actEditGroup",
                                   "actEditSmartGroup",   "actRenameTagCategory",
                                   "actRenameTag",        "actDeleteGroup",
                                   "actDeleteSmartGroup", "actDeleteTagCategory",
                                   "actDeleteTag",        "actExportSampleFilenames",
                                   "actAddBookmark",      "actScan"};
    // actScan appears in none of the expected lists, so no node kind may show it. With no node at
    // all, nothing is shown.
    const TCase cases[] = {
        {ftLocation, {"actScanFromFolder", "actAddBookmark"}},
        {ftAllFromHereLocation, {"actAddBookmark"}},
        {ftGroupsRoot, {"actNewGroup", "actAddBookmark"}},
        {ftGroup,
         {"actNewGroup", "actEditGroup", "actDeleteGroup", "actExportSampleFilenames", "actAddBookmark"}},
        {ftSmartGroup,
         {"actNewSmartGroup", "actEditSmartGroup", "actDeleteSmartGroup", "actExportSampleFilenames",
          "actAddBookmark"}},
        {ftTagsRoot, {"actNewTagCategory", "actAddBookmark"}},
        {ftTagCategory,
         {"actNewTagCategory", "actNewTag", "actRenameTagCategory", "actDeleteTagCategory",
          "actAddBookmark"}},
        {ftTag, {"actNewTagCategory", "actNewTag", "actRenameTag", "actDeleteTag", "actAddBookmark"}},
        {std::nullopt, {}},
    };
    for (const TCase& c : cases) {
        std::vector<const char*> shown;
        for (const char* entry : entries)
            if (NavigatorMenuShows(QString::fromLatin1(entry), c.Node))
                shown.push_back(entry);
        // The pointers are turned into strings so EXPECT_EQ compares the text, not the addresses
        // of the literals.
        std::vector<std::string> got(shown.begin(), shown.end());
        std::vector<std::string> want(c.Shown.begin(), c.Shown.end());
        EXPECT_EQ(got, want) << "node " << (c.Node ? int(*c.Node) : -1);
    }
}

} // namespace
