/*
 * Decides from a snapshot of TCommandFacts which of the main window's commands are enabled and
 * which appear in the navigator's context menu, looking each action up by name in fixed tables.
 * CommandEnabled first refuses every name in WriteCommands while the library is read-only, then
 * applies the first matching rule from Rules; a name without a rule is enabled. NavigatorMenuShows
 * consults NavigatorMenu on its own, matching the focused node's kind against a bit set of kinds.
 * Each lookup is a linear scan, so a name listed twice resolves to its first entry.
 */
#include "browser/CommandRules.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace {

using TKindSet = std::uint64_t;
// Each kind becomes bit 1 << kind of a 64-bit set; the shift is only defined for values below 64,
// which this checks for ftCategoryItem.
static_assert(ftCategoryItem < 64, "a node kind set has a bit per kind");

// Example: {ftGroup, ftTag} gives (1 << ftGroup) | (1 << ftTag); an empty list gives 0.
constexpr TKindSet Kinds(std::initializer_list<TFolderType> kinds) {
    TKindSet set = 0;
    for (TFolderType kind : kinds)
        set |= TKindSet(1) << kind;
    return set;
}

// With no focused node the optional is empty, which matches no set.
bool NodeIs(const std::optional<TFolderType>& node, TKindSet kinds) {
    return node && (kinds & (TKindSet(1) << *node)) != 0;
}

// Lets the rule lambdas write the kinds inline as a braced list.
bool NodeIs(const std::optional<TFolderType>& node, std::initializer_list<TFolderType> kinds) {
    return NodeIs(node, Kinds(kinds));
}

// Commands on the one focused sample; several selected rows have no one file.
bool OneSampleFocused(const TCommandFacts& facts) {
    // With SampleFocused set, a Selected of 0 or 1 passes and 2 or more fails.
    return facts.SampleFocused && facts.Selected <= 1;
}

// Enabled is a plain function pointer; the captureless lambdas in Rules convert to it.
struct TRule {
    const char* Name;
    bool (*Enabled)(const TCommandFacts& facts);
};

// clang-format off
const TRule Rules[] = {
    {"actScanFromFolder", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftLocation}); }},
    {"actAnalyseFolder", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftLocation, ftAllFromHereLocation}); }},
    {"actAnalyse", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actAnalyseLibrary", [](const TCommandFacts& f) { return f.FirstScanCompleted; }},
    {"actFindDuplicatesInFolder", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftLocation}); }},
    {"actFindSimilar", &OneSampleFocused},
    {"actPurgeSamples", [](const TCommandFacts& f) { return f.FirstScanCompleted; }},
    {"actEditGroup", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftGroup}); }},
    {"actDeleteGroup", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftGroup}); }},
    {"actEditSmartGroup", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftSmartGroup}); }},
    {"actDeleteSmartGroup", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftSmartGroup}); }},
    {"actRenameTagCategory", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftTagCategory}); }},
    {"actDeleteTagCategory", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftTagCategory}); }},
    {"actNewTag", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftTagCategory, ftTag}); }},
    {"actRenameTag", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftTag}); }},
    {"actDeleteTag", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftTag}); }},
    {"actExportSampleFilenames", [](const TCommandFacts& f) { return NodeIs(f.Node, {ftGroup, ftSmartGroup}); }},
    {"actAddBookmark", [](const TCommandFacts& f) { return f.Node.has_value() && f.FullMode; }},
    {"actEditBookmarks", [](const TCommandFacts& f) { return f.HasBookmarks && f.FullMode; }},
    {"actPlay", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actSetRatingTo0", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actSetRatingTo1", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actSetRatingTo2", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actSetRatingTo3", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actSetRatingTo4", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actSetRatingTo5", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actAddToNewGroup", [](const TCommandFacts& f) { return f.SampleFocused; }},
    {"actDeleteFromGroup", [](const TCommandFacts& f) { return f.SampleFocused && NodeIs(f.Node, {ftGroup}); }},
    {"actProperties", &OneSampleFocused},
    {"actShowInExplorer", &OneSampleFocused},
    {"actCopyPathToClipboard", &OneSampleFocused},
    {"actLaunchAssociatedApp", &OneSampleFocused},
    {"actLocateInNavigator", [](const TCommandFacts& f) {
         // Off when the focused node is a location, and also when no node is focused.
         return OneSampleFocused(f) && f.Node.has_value() && *f.Node != ftLocation; }},
    {"actNavigateBack", [](const TCommandFacts& f) { return f.CanGoBack; }},
    {"actNavigateForward", [](const TCommandFacts& f) { return f.CanGoForward; }},
    {"actNavigateUp", [](const TCommandFacts& f) { return f.CanGoUp; }},
};

// Checked before any rule, so while the library is read-only these are off even where their rule
// would allow them; names here without a rule, such as actScan or actNewGroup, are otherwise
// always enabled.
const char* const WriteCommands[] = {
    "actScan", "actScanFromFolder", "actPurgeSamples", "actFileTypes", "actNewGroup", "actEditGroup",
    "actDeleteGroup", "actNewSmartGroup", "actEditSmartGroup", "actDeleteSmartGroup", "actNewTagCategory",
    "actRenameTagCategory", "actDeleteTagCategory", "actNewTag", "actRenameTag", "actDeleteTag",
    "actSetRatingTo0", "actSetRatingTo1", "actSetRatingTo2", "actSetRatingTo3", "actSetRatingTo4",
    "actSetRatingTo5", "actAddToNewGroup", "actDeleteFromGroup", "actAnalyse", "actAnalyseFolder",
    "actAnalyseLibrary", "actPauseAnalysis",
};

struct TMenuEntry {
    const char* Name;
    TKindSet Kinds; // 0: any focused node
};

// Whether an entry shows is decided apart from whether it is enabled: actNewGroup shows for groups
// and has no rule in Rules.
const TMenuEntry NavigatorMenu[] = {
    {"actScanFromFolder", Kinds({ftLocation})},
    {"actAnalyseFolder", Kinds({ftLocation, ftAllFromHereLocation})},
    {"actFindDuplicatesInFolder", Kinds({ftLocation})},
    {"actNewGroup", Kinds({ftGroupsRoot, ftGroup})},
    {"actNewSmartGroup", Kinds({ftSmartGroupsRoot, ftSmartGroup})},
    {"actNewTagCategory", Kinds({ftTagsRoot, ftTagCategory, ftTag})},
    {"actNewTag", Kinds({ftTagCategory, ftTag})},
    {"actEditGroup", Kinds({ftGroup})},
    {"actEditSmartGroup", Kinds({ftSmartGroup})},
    {"actRenameTagCategory", Kinds({ftTagCategory})},
    {"actRenameTag", Kinds({ftTag})},
    {"actDeleteGroup", Kinds({ftGroup})},
    {"actDeleteSmartGroup", Kinds({ftSmartGroup})},
    {"actDeleteTagCategory", Kinds({ftTagCategory})},
    {"actDeleteTag", Kinds({ftTag})},
    {"actExportSampleFilenames", Kinds({ftGroup, ftSmartGroup})},
    {"actAddBookmark", 0},
};
// clang-format on

} // namespace

// Names must match exactly, case included.
bool CommandWritesLibrary(const QString& actionName) {
    for (const char* name : WriteCommands)
        if (actionName == QLatin1String(name))
            return true;
    return false;
}

// The reason is appended unchanged after the colon and space.
QString ReadOnlyLibraryText(const QString& reason) {
    return QStringLiteral("The library can only be read: ") + reason;
}

bool CommandEnabled(const QString& actionName, const TCommandFacts& facts) {
    // Coming first, the read-only check overrides every rule below.
    if (!facts.LibraryWritable && CommandWritesLibrary(actionName))
        return false;
    for (const TRule& rule : Rules)
        if (actionName == QLatin1String(rule.Name))
            return rule.Enabled(facts);
    // Unknown names fall through to enabled, as do write commands while the library is writable
    // and they have no rule.
    return true;
}

bool NavigatorMenuShows(const QString& actionName, std::optional<TFolderType> node) {
    for (const TMenuEntry& entry : NavigatorMenu)
        if (actionName == QLatin1String(entry.Name))
            return entry.Kinds == 0 ? node.has_value() : NodeIs(node, entry.Kinds);
    return false;
}
