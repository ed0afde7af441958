// Building the navigator tree from the library.
#include "browser/ui/FolderTreeFrame.h"

#include "browser/ui/FolderTreeModel.h"
#include "browser/ui/LocationIndex.h"
#include "core/AnalysisTexts.h"
#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "db/NavigatorQueries.h"
#include "db/SampleDB.h"

#include <QTreeView>

namespace {

std::unique_ptr<TSmartGroup> Filter(TRuleItem AItem, TRuleComparison AComparison, const QString& AValue) {
    return std::make_unique<TSmartGroup>(AItem, AComparison, AValue);
}

std::unique_ptr<TSmartGroup> Filter(TRuleItem AItem, TRuleComparison AComparison, int AValue) {
    return Filter(AItem, AComparison, QString::number(AValue));
}

// A band's bound in full ("22.05 kHz"): the list's rounded "22.1 kHz" would put
// 22,050 Hz on the wrong side of its own bound.
QString BoundText(int sampleRate) {
    return QString::number(sampleRate / 1000.0, 'g', 6) + QStringLiteral(" kHz");
}

} // namespace

void TFolderTreeFrame::Load() {
    FModel->BeginLoad();
    FSearchResultsNode = nullptr;
    try {
        FLibraryNode = AddChild(FModel->Root(), ftRoot, 0, QStringLiteral("Library"), nullptr, 6, 6);
        LoadLocations();
        LoadFormats();
        LoadKeys();
        LoadCategories();
        LoadRatings();
        LoadHistory();
        LoadTags();
        LoadGroups();
        LoadSmartGroups();
        LoadSimilarPlaces();
    } catch (...) {
        FModel->EndLoad();
        throw;
    }
    FModel->EndLoad();
    vtFolders->expand(FModel->IndexOf(FLibraryNode));
}

// The Locations branch holds a node for every folder step, tens of thousands
// in a large library: it is arranged at load, and a folder's nodes are made
// when the tree first asks for them.
void TFolderTreeFrame::LoadLocations() {
    TFolderNode* locations =
        AddChild(FLibraryNode, ftLocationsRoot, 0, QStringLiteral("Locations"), nullptr, 9, 9);
    // Read when the tree first opens a folder below the root; a library that
    // cannot be read then shows no folders, as the log says.
    FLocations = std::make_unique<TLocationIndex>(
        [this] {
            try {
                return LocationFolders(DB());
            } catch (const std::exception& error) {
                Log.SendError(QStringLiteral("The library's folders could not be read: ") +
                              QString::fromUtf8(error.what()));
                return QStringList();
            }
        },
        LocationsOutline(DB()));
    locations->PendingChildren = TLocationIndex::Top;
}

// Folder paths are absolute: the first step is the root "/", shown as a drive,
// then one step per folder. A folder node shows the samples of exactly that
// folder; its "All from here", always its first child, shows the folder and
// everything below it. A folder that happens to be called "All from here" is
// a folder all the same.
void TFolderTreeFrame::MakeLocationChildren(TFolderNode& node, int entry) {
    const std::vector<int> children = FLocations->Children(entry);
    if (children.empty())
        return;
    AddChild(&node, ftAllFromHereLocation, 0, QStringLiteral("All from here"),
             Filter(riPath, rcStartsWith, FLocations->AllFromHere(entry).toString()), 3, 3);
    const bool isDrive = entry == TLocationIndex::Top; // the root "/", straight under Locations
    for (const int child : children) {
        TFolderNode* folder = AddChild(&node, ftLocation, 0, FLocations->Caption(child).toString(),
                                       Filter(riPath, rcIs, FLocations->Folder(child).toString()),
                                       isDrive ? 0 : 1, isDrive ? 0 : 2);
        folder->PendingChildren = child;
    }
}

void TFolderTreeFrame::LoadFormats() {
    TFolderNode* format = AddChild(FLibraryNode, ftFormatRoot, 0, QStringLiteral("Format"), nullptr, 10);
    LoadChannels(format);
    LoadBitDepths(format);
    LoadFileTypes(format);
    LoadSampleRates(format);
    LoadTempos(format);
}

void TFolderTreeFrame::LoadChannels(TFolderNode* AFormatNode) {
    TFolderNode* parentNode =
        AddChild(AFormatNode, ftFormatChannels, 0, QStringLiteral("Channels"), nullptr, 10);
    for (const int channels : DistinctChannelCounts(DB()))
        AddChild(parentNode, ftFormatChannelsItem, 0, ChannelsToText(channels),
                 Filter(riChannels, rcIs, channels), 10);
}

void TFolderTreeFrame::LoadBitDepths(TFolderNode* AFormatNode) {
    TFolderNode* parentNode =
        AddChild(AFormatNode, ftFormatBitsPerSample, 0, QStringLiteral("Bits"), nullptr, 10);
    for (const int bits : DistinctBitDepths(DB()))
        AddChild(parentNode, ftFormatBitsPerSampleItem, 0, QString::number(bits),
                 Filter(riBitsPerSample, rcIs, bits), 10);
}

void TFolderTreeFrame::LoadFileTypes(TFolderNode* AFormatNode) {
    TFolderNode* parentNode =
        AddChild(AFormatNode, ftFormatFileType, 0, QStringLiteral("File type"), nullptr, 10);
    for (const QString& name : EnabledFileTypeNames(DB()))
        if (!name.isEmpty())
            AddChild(parentNode, ftFormatFileTypeItem, 0, name, Filter(riFileType, rcIs, name), 10);
}

// Each band holds its lower bound and everything below the next band's.
void TFolderTreeFrame::LoadSampleRates(TFolderNode* AFormatNode) {
    TFolderNode* parentNode =
        AddChild(AFormatNode, ftFormatSampleRate, 0, QStringLiteral("Sample rate"), nullptr, 10);
    static const int Bounds[] = {11025, 22050, 44100, 48000, 96000};
    AddChild(parentNode, ftFormatSampleRateItem, 0, QStringLiteral("Below ") + BoundText(Bounds[0]),
             Filter(riSampleRate, rcIsLessThan, Bounds[0]), 10);
    for (size_t i = 0; i + 1 < std::size(Bounds); ++i) {
        auto filter = std::make_unique<TSmartGroup>();
        filter->AddRule(riSampleRate, rcIsInTheRange, QString::number(Bounds[i]),
                        QString::number(Bounds[i + 1] - 1));
        AddChild(parentNode, ftFormatSampleRateItem, 0,
                 BoundText(Bounds[i]) + QStringLiteral(" to below ") + BoundText(Bounds[i + 1]),
                 std::move(filter), 10);
    }
    AddChild(parentNode, ftFormatSampleRateItem, 0, BoundText(96000) + QStringLiteral(" and above"),
             Filter(riSampleRate, rcIsGreaterThanOrEqual, 96000), 10);
}

// Tempi are real numbers, so each band runs from its lower bound up to, but not
// including, the next band's: 99.5 lies in "80 - 99" rather than in no band.
// A band holds the tempo the list shows: the user's, else the file's, else the
// detected one.
void TFolderTreeFrame::LoadTempos(TFolderNode* AFormatNode) {
    TFolderNode* parentNode = AddChild(AFormatNode, ftFormatTempo, 0, QStringLiteral("Tempo"), nullptr, 10);
    static const int Bounds[] = {80, 100, 120, 140, 160, 180, 200};
    AddChild(parentNode, ftFormatTempoItem, 0, QStringLiteral("Below 80"),
             Filter(riAnyTempo, rcIsLessThan, 80), 10);
    for (size_t i = 0; i + 1 < std::size(Bounds); ++i) {
        auto filter = std::make_unique<TSmartGroup>();
        filter->AddRule(riAnyTempo, rcIsGreaterThanOrEqual, QString::number(Bounds[i]), {});
        filter->AddRule(riAnyTempo, rcIsLessThan, QString::number(Bounds[i + 1]), {});
        AddChild(parentNode, ftFormatTempoItem, 0,
                 QStringLiteral("%1 - %2").arg(Bounds[i]).arg(Bounds[i + 1] - 1), std::move(filter), 10);
    }
    AddChild(parentNode, ftFormatTempoItem, 0, QStringLiteral("200 and above"),
             Filter(riAnyTempo, rcIsGreaterThanOrEqual, 200), 10);
}

// Every key and note has its node from the start, so that the branch keeps its
// shape while the background analysis fills the lists.
void TFolderTreeFrame::LoadKeys() {
    TFolderNode* keys = AddChild(FLibraryNode, ftKeyRoot, 0, QStringLiteral("Key"), nullptr, 6);
    TFolderNode* byKey = AddChild(keys, ftKeyByKey, 0, QStringLiteral("By key"), nullptr, 6);
    for (int key = 0; key < KeyCount; ++key)
        AddChild(byKey, ftKeyByKeyItem, key, KeyIndexToText(key), Filter(riKey, rcIs, key), 6);
    TFolderNode* byRoot = AddChild(keys, ftKeyByRootNote, 0, QStringLiteral("By root note"), nullptr, 6);
    for (int note = 0; note < 12; ++note)
        AddChild(byRoot, ftKeyByRootNoteItem, note, PitchClassToText(note), Filter(riRootNote, rcIs, note),
                 6);
}

void TFolderTreeFrame::LoadCategories() {
    TFolderNode* categories =
        AddChild(FLibraryNode, ftCategoryRoot, 0, QStringLiteral("Category"), nullptr, 7);
    for (const QString& name : SoundCategoryNames())
        AddChild(categories, ftCategoryItem, 0, SoundCategoryCaption(name), Filter(riCategory, rcIs, name),
                 7);
}

void TFolderTreeFrame::LoadRatings() {
    TFolderNode* parentNode = AddChild(FLibraryNode, ftRatingRoot, 0, QStringLiteral("Rating"), nullptr, 11);
    for (int stars = 5; stars >= 1; --stars)
        AddChild(parentNode, ftRating, 0,
                 QStringLiteral("%1 %2").arg(stars).arg(PluralText(stars, QStringLiteral("star"))),
                 Filter(riRating, rcIs, stars), 11);
    AddChild(parentNode, ftRating, 0, QStringLiteral("Any rating"), Filter(riRating, rcIsNot, 0), 11);
    AddChild(parentNode, ftRating, 0, QStringLiteral("Not rated"), Filter(riRating, rcIs, 0), 12);
}

void TFolderTreeFrame::LoadHistory() {
    TFolderNode* parentNode = AddChild(FLibraryNode, ftHistoryRoot, 0, QStringLiteral("History"), nullptr, 5);
    const auto add = [&](const char* ACaption, std::unique_ptr<TSmartGroup> AFilter, int AImageIndex) {
        AddChild(parentNode, ftHistory, 0, QString::fromUtf8(ACaption), std::move(AFilter), AImageIndex);
    };
    add("This session", Filter(riLastPreviewDateTime, rcIsDuringThisSession, QString()), 5);
    add("Today", Filter(riLastPreviewDateTime, rcIsInTheLastDays, 1), 5);
    add("In the last week", Filter(riLastPreviewDateTime, rcIsInTheLastWeeks, 1), 5);
    add("In the last month", Filter(riLastPreviewDateTime, rcIsInTheLastMonths, 1), 5);
    auto never = Filter(riLastPreviewDateTime, rcIs, QStringLiteral("0.0"));
    never->AddRule(riCanPlay, rcIsTrue, {}, {});
    add("Never previewed", std::move(never), 5);
    add("Recently added (this session)", Filter(riAddedDateTime, rcIsDuringThisSession, QString()), 8);
    add("Recently added (last 7 days)", Filter(riAddedDateTime, rcIsInTheLastWeeks, 1), 8);
}

void TFolderTreeFrame::LoadTags() {
    TFolderNode* tags = AddChild(FLibraryNode, ftTagsRoot, 0, QStringLiteral("Tags"), nullptr, 13);
    const QList<TTagCategory> categories = DB().Tags().Categories();
    for (const TTagCategory& category : categories) {
        if (category.Name.isEmpty())
            continue;
        TFolderNode* categoryNode =
            AddChild(tags, ftTagCategory, int(category.ID.Value()), category.Name, nullptr, 13);
        const QList<TTag> tagList = DB().Tags().OfCategory(category.ID);
        for (const TTag& tag : tagList)
            if (!tag.Name.isEmpty())
                AddChild(categoryNode, ftTag, int(tag.ID.Value()), tag.Name,
                         Filter(riTagID, rcIs, tag.ID.Value()), 14);
    }
}

void TFolderTreeFrame::LoadGroups() {
    TFolderNode* groups = AddChild(FLibraryNode, ftGroupsRoot, 0, QStringLiteral("Groups"), nullptr, 7);
    const QList<TGroup> stored = DB().Groups().All();
    for (const TGroup& group : stored)
        if (!group.Name.isEmpty())
            AddChild(groups, ftGroup, int(group.ID.Value()), group.Name,
                     Filter(riGroupID, rcIs, group.ID.Value()), 7);
    FModel->SortChildren(groups);
}

void TFolderTreeFrame::LoadSmartGroups() {
    TFolderNode* smartGroups =
        AddChild(FLibraryNode, ftSmartGroupsRoot, 0, QStringLiteral("Smart Groups"), nullptr, 4);
    std::vector<std::unique_ptr<TSmartGroup>> groups = StoredSmartGroups(DB());
    for (auto& group : groups) {
        if (group->Name().isEmpty())
            continue;
        const int id = group->ID();
        const QString name = group->Name();
        AddChild(smartGroups, ftSmartGroup, id, name, std::move(group), 4);
    }
    FModel->SortChildren(smartGroups);
}
