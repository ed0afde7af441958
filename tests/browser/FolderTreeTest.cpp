/*
 * Tests the navigator tree frame and its model on a small library. It checks which nodes each
 * family holds and in what order, which samples each node's filter selects, and how places are
 * found ignoring case. It also covers searches; creating, renaming and deleting groups, tags,
 * categories and smart groups; and saving the expanded and focused nodes to the settings file and
 * restoring them after a restart. The fixture fills the library, attaches a
 * QAbstractItemModelTester that stops the test on any inconsistency in the model, records each
 * focus change through OnFocusChanged, and loads the tree. Tests that need a library of their own
 * derive from TBrowseTest instead. Places are written here as captions joined by backslashes, or
 * built with Child when a caption holds a backslash itself.
 */
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "browser/CaptionHash.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/FolderTreeModel.h"
#include "db/SampleDB.h"
#include "smartgroups/SmartGroup.h"
#include "support/MessageBoxRecorder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

namespace {

// Names for the name-taking operations until the name dialogs exist.
TFolderTreeFrame::TNameEditor Answer(const QString& AName) {
    // The returned editor writes the fixed name into the caller's string and returns true, as a
    // name dialog confirmed with OK would.
    return [AName](QString& name) {
        name = AName;
        return true;
    };
}

// Orders captions ignoring case. This is the order checked for tag categories and smart groups.
bool CaptionLess(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
}

// An editor that reports a cancel and leaves the name untouched, so the operation must add
// nothing.
bool Cancel(QString&) {
    return false;
}

// Captions of every sort the user may give a group, a tag, a category or a smart group.
const QStringList OddNames = {
    QStringLiteral("AC\\DC"),
    QStringLiteral("\\lead"),
    QStringLiteral("trail\\"),
    QStringLiteral("two\\\\in a row"),
    QStringLiteral("Drums/Kicks"),
    QStringLiteral("/"),
    QStringLiteral("\"quoted\""),
    QStringLiteral("it's"),
    QStringLiteral("[\"Library\"]"),
    QStringLiteral("  blanks  "),
    QStringLiteral("x=y;#z"),
    QStringLiteral("Ärger ünïcode"),
    QStringLiteral("日本語"),
    QStringLiteral("\U0001F941 kit"),
    QStringLiteral("Library\\Groups\\alpha"),
};

// A small library with every kind of node: folders at three depths, two file
// types, values in several bands, ratings, tags, groups and a preview.
class FolderTreeTest : public TBrowseTest {
protected:
    // Kick and snare sit in the default folder, which the filter cases show to be /samples/Drums/,
    // and tom sits one level deeper. Each sample differs in channels, bits, type, rate, tempo or
    // rating so that each band node selects a known set.
    void SetUp() override {
        TBrowseTest::SetUp();
        TTestSample kick;
        kick.Rating = 5;
        kick.LastPreview = QDateTime::currentDateTime();
        kick.Added = QDateTime::currentDateTime().addDays(-30);
        FKickID = AddSample(kick);
        TTestSample snare;
        snare.Name = QStringLiteral("Snare");
        snare.Channels = 1;
        snare.BitsPerSample = 24;
        snare.SampleRate = 48000;
        snare.Tempo = 99.5;
        AddSample(snare);
        TTestSample tom;
        tom.Name = QStringLiteral("Tom");
        tom.Path = QStringLiteral("/samples/Drums/Acoustic/");
        tom.FileTypeID = 2;
        tom.Extension = QStringLiteral("aif");
        tom.SampleRate = 96000;
        tom.Tempo = 120;
        tom.Rating = 2;
        AddSample(tom);
        // The two grooves share a folder with non-ASCII letters and a quote in its name. Their
        // names differ only in "%_" against a blank, so a search for "50%_" read as wildcards
        // would match both of them.
        TTestSample groove;
        groove.Name = QStringLiteral("Groove 50%_off");
        groove.Path = QStringLiteral("/samples/Ünïcode 'q'/");
        groove.SampleRate = 8000;
        groove.Tempo = 200;
        groove.Comment = QStringLiteral("back\\slash");
        AddSample(groove);
        TTestSample grooves;
        grooves.Name = QStringLiteral("Groove 50 off");
        grooves.Path = groove.Path;
        AddSample(grooves);

        // Two categories, Vibe holding Warm and Acid, and Mood holding Dark. Only Warm is put on
        // the kick, and FHouseID keeps Warm's id.
        const TagCategoryId genre = DM->DB->Tags().AddCategory(QStringLiteral("Vibe"));
        FHouseID = int(DM->DB->Tags().Add(genre, QStringLiteral("Warm")).Value());
        DM->DB->Tags().Add(genre, QStringLiteral("Acid"));
        DM->DB->Tags().Add(TagCategoryId(DM->DB->Tags().AddCategory(QStringLiteral("Mood"))),
                           QStringLiteral("Dark"));
        DM->DB->Tags().AddSampleTag(SampleId(FKickID), TagId(FHouseID));
        // Three groups, one with a backslash in its caption. Only alpha holds the kick.
        DM->DB->Groups().Add(QStringLiteral("Zeta"));
        FAlphaID = int(DM->DB->Groups().Add(QStringLiteral("alpha")).Value());
        DM->DB->Groups().Add(QStringLiteral("Back\\slash"));
        DM->DB->Groups().AddSample(GroupId(FAlphaID), SampleId(FKickID));

        // The tester is attached before Load, so the model's changes during loading are checked as
        // well.
        FTree = std::make_unique<TFolderTreeFrame>(*DM->DB, DM->RegIniFile);
        FTester = std::make_unique<QAbstractItemModelTester>(
            FTree->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Each focus change appends the node's name, which lets tests count how many times focus
        // was raised.
        FTree->OnFocusChanged = [this](TNodeData& data) { FFocused.append(data.Name); };
        FTree->Load();
    }
    void TearDown() override {
        // The tester is dropped before the tree whose model it watches.
        FTester.reset();
        FTree.reset();
        TBrowseTest::TearDown();
    }

    qint64 FKickID = 0;
    int FHouseID = 0;
    int FAlphaID = 0;
    std::unique_ptr<TFolderTreeFrame> FTree;
    std::unique_ptr<QAbstractItemModelTester> FTester;
    QStringList FFocused;
};

TEST_F(FolderTreeTest, TheTreeHoldsEveryFamilyInItsOrder) {
    const TNavigatorPlace lib = Place("Library");
    // The families keep this fixed order. A search results node is appended after them, as the
    // search test shows.
    EXPECT_EQ(ChildCaptions(*FTree, lib), QStringList({"Locations", "Format", "Key", "Category", "Rating",
                                                       "History", "Tags", "Groups", "Smart Groups"}));
    // Each folder level starts with an "All from here" node, which selects the whole subtree,
    // followed by the folders in it.
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Locations")), QStringList({"All from here", "/"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Locations\\/\\samples")),
              QStringList({"All from here", "Drums", "Ünïcode 'q'"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Locations\\/\\samples\\Drums")),
              QStringList({"All from here", "Acoustic"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Format")),
              QStringList({"Channels", "Bits", "File type", "Sample rate", "Tempo"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Format\\Channels")), QStringList({"Mono", "Stereo"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Format\\Bits")), QStringList({"16", "24"}));
    const QStringList types = ChildCaptions(*FTree, Place("Library\\Format\\File type"));
    // File types are not taken from the samples: every known type is listed, as the empty-library
    // test confirms.
    EXPECT_EQ(types.size(), FileTypeCount());
    EXPECT_TRUE(types.contains(QStringLiteral("AIFF")) && types.contains(QStringLiteral("WAV")));
    // The tempo bands step by 20 BPM between "Below 80" and "200 and above".
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Format\\Tempo")),
              QStringList({"Below 80", "80 - 99", "100 - 119", "120 - 139", "140 - 159", "160 - 179",
                           "180 - 199", "200 and above"}));
    // Ratings run from 5 stars down to 1 star, followed by the two catch-all nodes.
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Rating")),
              QStringList({"5 stars", "4 stars", "3 stars", "2 stars", "1 star", "Any rating", "Not rated"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\History")).size(), 7);
    const QStringList categories = ChildCaptions(*FTree, Place("Library\\Tags"));
    EXPECT_TRUE(categories.contains(QStringLiteral("Mood")) && categories.contains(QStringLiteral("Vibe")));
    EXPECT_TRUE(std::is_sorted(categories.begin(), categories.end(), CaptionLess));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Tags\\Vibe")), QStringList({"Acid", "Warm"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Groups")), QStringList({"alpha", "Back\\slash", "Zeta"}));
    const QStringList smart = ChildCaptions(*FTree, Place("Library\\Smart Groups"));
    EXPECT_TRUE(smart.contains(QStringLiteral("Example: LoFi")));
    EXPECT_TRUE(std::is_sorted(smart.begin(), smart.end(), CaptionLess));
    // Load leaves the Library node expanded.
    EXPECT_TRUE(FTree->Tree()->isExpanded(NodeIndex(*FTree, lib)));
}

// The analysis's branches have every key, note and category from the start;
// their lists hold what the analysis stored, the user's corrections first, and
// the tempo bands take a detected tempo where the file stores none.
TEST_F(FolderTreeTest, AnalysisBranchesListTheStoredResults) {
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Key")), QStringList({"By key", "By root note"}));
    const QStringList keys = ChildCaptions(*FTree, Place("Library\\Key\\By key"));
    // The key branch has 24 key nodes and 12 root-note nodes from the start, before any analysis
    // is stored.
    ASSERT_EQ(keys.size(), 24);
    EXPECT_EQ(keys.first(), QStringLiteral("C major"));
    EXPECT_EQ(keys.last(), QStringLiteral("B minor"));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Key\\By root note")),
              QStringList({"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Category")),
              QStringList({"Kick", "Snare", "Rim", "Hi-hat", "Tom", "Cymbal", "Clap", "Percussion", "Bass",
                           "Other"}));
    // Before any analysis is stored, a category node selects nothing.
    EXPECT_EQ(NamesSelectedBy(*FTree, Place("Library\\Category\\Snare")), QStringList());

    // Writes one version-1 analysis result for the named sample. Empty optionals store no tempo
    // and no key.
    const auto store = [&](const char* name, std::optional<double> tempo, std::optional<int> key,
                           const char* category) {
        const qint64 id = QueryInt(QStringLiteral("SELECT ID FROM Sample WHERE Name = '%1'").arg(name));
        TStoredAnalysis analysis;
        analysis.Sample = SampleId(id);
        analysis.Version = 1;
        analysis.Tempo = tempo;
        analysis.KeyIndex = key;
        analysis.Category = QString::fromLatin1(category);
        analysis.Analysed = QDateTime::currentDateTime();
        DM->DB->Analyses().Write({analysis});
        return SampleId(id);
    };
    store("Kick 01", {}, {}, "kick");
    const SampleId snare = store("Snare", 150, 9, "kick"); // the file's 99.5 BPM stays
    // The file for "Groove 50 off" stores no tempo, so its detected 141 BPM places it in the 140 -
    // 159 band. The snare keeps its file's 99.5 BPM even though 150 was detected.
    store("Groove 50 off", 141, 21, "");
    // The correction sets only the category, so the snare moves from Kick to Snare while Kick
    // still lists Kick 01.
    DM->DB->Corrections().Set(snare, {{}, {}, QStringLiteral("snare")});
    const struct {
        const char* Path;
        QStringList Names;
    } cases[] = {
        {"Library\\Category\\Kick", {"Kick 01"}},
        {"Library\\Category\\Snare", {"Snare"}},
        {"Library\\Key\\By key\\A major", {"Snare"}},
        {"Library\\Key\\By key\\A minor", {"Groove 50 off"}},
        {"Library\\Key\\By root note\\A", {"Groove 50 off", "Snare"}},
        {"Library\\Format\\Tempo\\80 - 99", {"Snare"}},
        {"Library\\Format\\Tempo\\140 - 159", {"Groove 50 off"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesSelectedBy(*FTree, Place(QString::fromUtf8(c.Path))), c.Names) << c.Path;
}

TEST_F(FolderTreeTest, RootFolderHasTheDrivePicture) {
    // The root folder "/" takes image 0, while an ordinary folder takes 1, and 2 when selected.
    const TFolderNode* root = FTree->Model()->NodeOf(NodeIndex(*FTree, Place("Library\\Locations\\/")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Data.ImageIndex, 0);
    const TFolderNode* drums =
        FTree->Model()->NodeOf(NodeIndex(*FTree, Place("Library\\Locations\\/\\samples\\Drums")));
    EXPECT_EQ(drums->Data.ImageIndex, 1);
    EXPECT_EQ(drums->Data.SelectedImageIndex, 2);
    // The model serves a non-null icon for the first top-level node through the decoration role.
    EXPECT_FALSE(FTree->Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(FolderTreeTest, FiltersSelectTheRightSamples) {
    const struct {
        const char* Path;
        QStringList Names;
    } cases[] = {
        {"Library\\Locations\\All from here", {"Groove 50 off", "Groove 50%_off", "Kick 01", "Snare", "Tom"}},
        {"Library\\Locations\\/", {}},
        {"Library\\Locations\\/\\samples\\Drums", {"Kick 01", "Snare"}},
        {"Library\\Locations\\/\\samples\\Drums\\All from here", {"Kick 01", "Snare", "Tom"}},
        {"Library\\Locations\\/\\samples\\Ünïcode 'q'", {"Groove 50 off", "Groove 50%_off"}},
        {"Library\\Format\\Channels\\Mono", {"Snare"}},
        {"Library\\Format\\Bits\\24", {"Snare"}},
        {"Library\\Format\\File type\\AIFF", {"Tom"}},
        {"Library\\Format\\Sample rate\\Below 11.025 kHz", {"Groove 50%_off"}},
        {"Library\\Format\\Sample rate\\96 kHz and above", {"Tom"}},
        {"Library\\Format\\Tempo\\80 - 99", {"Snare"}},
        {"Library\\Format\\Tempo\\Below 80", {}},
        {"Library\\Format\\Tempo\\120 - 139", {"Tom"}},
        {"Library\\Format\\Tempo\\200 and above", {"Groove 50%_off"}},
        {"Library\\Rating\\5 stars", {"Kick 01"}},
        {"Library\\Rating\\Any rating", {"Kick 01", "Tom"}},
        {"Library\\Rating\\Not rated", {"Groove 50 off", "Groove 50%_off", "Snare"}},
        {"Library\\History\\Today", {"Kick 01"}},
        {"Library\\History\\Never previewed", {"Groove 50 off", "Groove 50%_off", "Snare", "Tom"}},
        {"Library\\Tags\\Vibe\\Warm", {"Kick 01"}},
        {"Library\\Groups\\alpha", {"Kick 01"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesSelectedBy(*FTree, Place(QString::fromUtf8(c.Path))), c.Names) << c.Path;
}

// Every rate lies in the one band whose caption names it: a bound is in the
// band that starts at it and below the band that ends there.
TEST_F(FolderTreeTest, SampleRateBandsHoldWhatTheirCaptionsSay) {
    // Rates at and just below each band bound. For example, 11024 falls in "Below 11.025 kHz"
    // while 11025 starts the next band.
    for (const int rate : {11024, 11025, 22049, 22050, 44099, 47999, 95999}) {
        TTestSample sample;
        sample.Name = QString::number(rate);
        sample.SampleRate = rate;
        AddSample(sample);
    }
    // The tree is reloaded so the added samples are counted.
    FTree->Load();
    const TNavigatorPlace rates(
        {QStringLiteral("Library"), QStringLiteral("Format"), QStringLiteral("Sample rate")});
    const struct {
        const char* Caption;
        QStringList Names;
    } cases[] = {
        {"Below 11.025 kHz", {"11024", "Groove 50%_off"}},
        {"11.025 kHz to below 22.05 kHz", {"11025", "22049"}},
        {"22.05 kHz to below 44.1 kHz", {"22050", "44099"}},
        {"44.1 kHz to below 48 kHz", {"47999", "Groove 50 off", "Kick 01"}},
        {"48 kHz to below 96 kHz", {"95999", "Snare"}},
        {"96 kHz and above", {"Tom"}},
    };
    QStringList captions;
    for (const auto& c : cases) {
        captions.append(QLatin1String(c.Caption));
        EXPECT_EQ(NamesSelectedBy(*FTree, rates.Child(QLatin1String(c.Caption))), c.Names) << c.Caption;
    }
    // The six captions are exactly the band nodes, in order, with no other band.
    EXPECT_EQ(ChildCaptions(*FTree, rates), captions);
}

TEST_F(FolderTreeTest, PathsAreFoundStepByStepIgnoringCase) {
    const struct {
        const char* Path;
        bool Exists;
    } cases[] = {
        {"Library\\Format\\Channels\\Stereo", true},
        {"library\\FORMAT\\channels\\stereo", true},
        {"Library\\Locations\\/\\samples\\ünïcode 'Q'", true},
        {"Library\\Groups\\alpha", true},
        {"Library\\Groups\\Back\\slash", false}, // a caption with "\" cannot be reached
        {"Library\\Nowhere", false},
        {"Library\\Format\\Channels\\Stereo\\", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FTree->PlaceExists(Place(QString::fromUtf8(c.Path))), c.Exists) << c.Path;

    // Select matches captions ignoring case but reports the node's own caption, and raises focus
    // once.
    FTree->Select(Place("library\\groups\\ALPHA"));
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Groups\\alpha"));
    EXPECT_EQ(FFocused, QStringList({"alpha"}));
    // Selecting a place that does not exist leaves the focus where it was.
    FTree->Select(Place("Library\\Nowhere"));
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Groups\\alpha"));
}

TEST_F(FolderTreeTest, ASearchReplacesThePreviousOneAndMatchesLiterally) {
    FTree->NewSearch(QStringLiteral("kick"), ssAllTextColumns);
    // The second search replaces the first, so Library holds its nine families and one results
    // node.
    FTree->NewSearch(QStringLiteral("50%_"), ssName);
    const TNavigatorPlace path = Place("Library\\Search results - '50%_'");
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library")).last(), QStringLiteral("Search results - '50%_'"));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library")).size(), 10);
    EXPECT_EQ(FTree->SelectedPlace(), path);
    EXPECT_EQ(NamesSelectedBy(*FTree, path), QStringList({"Groove 50%_off"}));

    // A third search, on comments for a backslash, reuses the same results node. Its smart group
    // holds only the new rule.
    FTree->NewSearch(QStringLiteral("\\"), ssComment);
    EXPECT_EQ(FTree->Selected()->FolderType, ftSearchResults);
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library")).size(), 10);
    EXPECT_EQ(FTree->Selected()->SmartGroup->RuleCount(), 1);
}

TEST_F(FolderTreeTest, StateKeepsExpandedAndFocusedNodes) {
    FTree->Tree()->expand(NodeIndex(*FTree, Place("Library\\Format")));
    FTree->Tree()->expand(NodeIndex(*FTree, Place("Library\\Format\\Tempo")));
    // Below a collapsed node nothing is written.
    FTree->Tree()->expand(NodeIndex(*FTree, Place("Library\\Tags\\Vibe")));
    FTree->Select(Place("Library\\Format\\Tempo\\80 - 99"));
    FTree->SaveState();
    // Each expanded place is written under its StoredText, in tree order from Library down.
    EXPECT_EQ(DM->RegIniFile.ReadSection(QStringLiteral("Expanded Tree Nodes")),
              QStringList({Place("Library").StoredText(), Place("Library\\Format").StoredText(),
                           Place("Library\\Format\\Tempo").StoredText()}));

    // A fresh frame after Restart knows the previous state only through the settings file.
    Restart();
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    tree.Load();
    tree.LoadState();
    EXPECT_TRUE(tree.Tree()->isExpanded(NodeIndex(tree, Place("Library\\Format\\Tempo"))));
    EXPECT_FALSE(tree.Tree()->isExpanded(NodeIndex(tree, Place("Library\\Tags\\Vibe"))));
    EXPECT_EQ(tree.SelectedPlace(), Place("Library\\Format\\Tempo\\80 - 99"));
}

// Folder nodes are made when the tree first asks for them: a rebuild after a
// scan keeps the open folders and the focused one, whether or not the tree has
// been on screen to ask for them.
TEST_F(FolderTreeTest, OpenAndFocusedFoldersSurviveARebuild) {
    // Folder nodes are made on demand, so each level is expanded in turn to bring the next into
    // being before the state is saved.
    const TNavigatorPlace drums = Place("Library\\Locations\\/\\samples\\Drums");
    for (const TNavigatorPlace& path : {Place("Library\\Locations"), Place("Library\\Locations\\/"),
                                        Place("Library\\Locations\\/\\samples"), drums})
        FTree->Tree()->expand(NodeIndex(*FTree, path));
    FTree->Select(drums.Child(QStringLiteral("Acoustic")));
    FTree->SaveState();
    const QStringList expanded = DM->RegIniFile.ReadSection(QStringLiteral("Expanded Tree Nodes"));
    EXPECT_TRUE(expanded.contains(drums.StoredText()));

    // Load rebuilds the tree and throws the folder nodes away. LoadState must make them again,
    // reopen them and refocus, so saving once more gives the same section.
    FTree->Load();
    FTree->LoadState();
    FTree->SaveState();
    EXPECT_EQ(DM->RegIniFile.ReadSection(QStringLiteral("Expanded Tree Nodes")), expanded);
    EXPECT_EQ(FTree->SelectedPlace(), drums.Child(QStringLiteral("Acoustic")));
    // The focused folder's filter rule holds its path with a trailing slash.
    EXPECT_EQ(FTree->Selected()->SmartGroup->GetRule(0)->Value1(),
              QStringLiteral("/samples/Drums/Acoustic/"));
}

TEST_F(FolderTreeTest, AFocusedPathThatIsGoneFallsBackToLibrary) {
    // The saved focus is, in turn, a place that does not exist, a place reachable only through a
    // caption holding a backslash, and an empty text. Each time a stale expanded key is also
    // present, and each case falls back to Library.
    for (const char* saved : {"Library\\Groups\\Gone", "Library\\Groups\\Back\\slash", ""}) {
        DM->RegIniFile.WriteString(QStringLiteral("FolderTreeFrame"), QStringLiteral("Focused Tree Node"),
                                   QString::fromUtf8(saved));
        DM->RegIniFile.WriteString(QStringLiteral("Expanded Tree Nodes"), QStringLiteral("Library\\Nope"),
                                   {});
        FTree->Load();
        FTree->LoadState();
        EXPECT_EQ(FTree->SelectedPlace(), Place("Library")) << saved;
    }
}

// A place reaches its node through its stored text whatever the captions hold.
TEST_F(FolderTreeTest, CaptionsOfAnySortAreReachedThroughTheStoredText) {
    // Each odd name becomes a group, a category holding a tag of the same name, and a smart group
    // with one rating rule.
    for (const QString& name : OddNames) {
        DM->DB->Groups().Add(name);
        DM->DB->Tags().Add(TagCategoryId(DM->DB->Tags().AddCategory(name)), name);
        TSmartGroup smart;
        smart.SetName(name);
        smart.AddRule(riRating, rcIsGreaterThan, QStringLiteral("1"), {});
        DM->DB->SmartGroups().Add(smart);
    }
    FTree->Load();
    const TNavigatorPlace library = TNavigatorPlace::Library();
    for (const QString& name : OddNames) {
        const std::pair<TNavigatorPlace, TFolderType> places[] = {
            {library.Child(QStringLiteral("Groups")).Child(name), ftGroup},
            {library.Child(QStringLiteral("Tags")).Child(name), ftTagCategory},
            {library.Child(QStringLiteral("Tags")).Child(name).Child(name), ftTag},
            {library.Child(QStringLiteral("Smart Groups")).Child(name), ftSmartGroup},
        };
        for (const auto& [place, kind] : places) {
            SCOPED_TRACE(place.StoredText().toStdString());
            // StoredText read back through FromStoredText gives the same place, whatever the
            // caption holds.
            const TNavigatorPlace stored = TNavigatorPlace::FromStoredText(place.StoredText());
            EXPECT_EQ(stored, place);
            // Library is selected first so that each Select is a real change of focus.
            FTree->Select(library);
            FTree->Select(stored);
            EXPECT_EQ(FTree->SelectedPlace(), place);
            EXPECT_EQ(FTree->Selected()->FolderType, kind);
            EXPECT_EQ(FTree->Selected()->Name, name);
        }
    }
}

// The settings file carries open and focused nodes to the next start, whatever
// their captions hold.
TEST_F(FolderTreeTest, OpenAndFocusedNodesOfAnySortSurviveARestart) {
    for (const QString& name : OddNames)
        DM->DB->Tags().Add(TagCategoryId(DM->DB->Tags().AddCategory(name)), name);
    DM->DB->Groups().Add(QStringLiteral("AC\\DC"));
    FTree->Load();
    const TNavigatorPlace tags = TNavigatorPlace::Library().Child(QStringLiteral("Tags"));
    FTree->Tree()->expand(NodeIndex(*FTree, tags));
    for (const QString& name : OddNames)
        FTree->Tree()->expand(NodeIndex(*FTree, tags.Child(name)));
    // The group with a backslash is reached through Child, because a backslash-joined text would
    // split its caption.
    const TNavigatorPlace acdc = Place("Library\\Groups").Child(QStringLiteral("AC\\DC"));
    FTree->Select(acdc);
    FTree->SaveState();

    Restart();
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    tree.Load();
    tree.LoadState();
    for (const QString& name : OddNames)
        EXPECT_TRUE(tree.Tree()->isExpanded(NodeIndex(tree, tags.Child(name)))) << name.toStdString();
    EXPECT_EQ(tree.SelectedPlace(), acdc);
}

// Places in a settings file of an earlier version, joined by "\", open as they
// did then; saving writes them anew. A caption with "\" was out of their reach
// and stays so: such a text is read as that version read it.
TEST_F(FolderTreeTest, SettingsOfAnEarlierVersionOpenTheirPlaces) {
    const struct {
        const char* Focused;
        TNavigatorPlace Opens;
    } cases[] = {
        {"Library\\Groups\\alpha", Place("Library\\Groups\\alpha")},
        {"library\\tags\\VIBE\\warm", Place("Library\\Tags\\Vibe\\Warm")},
        {"Library\\Locations\\/\\samples\\Ünïcode 'q'", Place("Library\\Locations\\/\\samples\\Ünïcode 'q'")},
        {"Library\\Groups\\Back\\slash", TNavigatorPlace::Library()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Focused);
        // Each round rewrites the expanded section in the earlier backslash-joined form before the
        // restart.
        DM->RegIniFile.EraseSection(QStringLiteral("Expanded Tree Nodes"));
        for (const char* open : {"Library", "Library\\Format", "Library\\Tags\\Mood"})
            DM->RegIniFile.WriteString(QStringLiteral("Expanded Tree Nodes"), QString::fromUtf8(open), {});
        DM->RegIniFile.WriteString(QStringLiteral("FolderTreeFrame"), QStringLiteral("Focused Tree Node"),
                                   QString::fromUtf8(c.Focused));
        Restart();
        TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
        tree.Load();
        tree.LoadState();
        // The earlier text is matched ignoring case, so it opens the node under its current
        // captions. The text naming a caption with a backslash falls back to Library.
        EXPECT_EQ(tree.SelectedPlace(), c.Opens);
        EXPECT_TRUE(tree.Tree()->isExpanded(NodeIndex(tree, Place("Library\\Tags\\Mood"))));
        // Saving writes the current stored form, replacing the earlier text for the focused node
        // and the expanded nodes alike.
        tree.SaveState();
        EXPECT_EQ(DM->RegIniFile.ReadString(QStringLiteral("FolderTreeFrame"),
                                            QStringLiteral("Focused Tree Node"), {}),
                  c.Opens.StoredText());
        EXPECT_TRUE(DM->RegIniFile.ReadSection(QStringLiteral("Expanded Tree Nodes"))
                        .contains(Place("Library\\Format").StoredText()));
    }
}

TEST_F(FolderTreeTest, GroupsAreCreatedRenamedAndDeleted) {
    int id = -1;
    // A cancelled editor creates no group, and the group count stays at three.
    EXPECT_FALSE(FTree->NewGroup(Cancel, id, true));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Groups")).size(), 3);

    // The name with quotes and a percent sign is kept as written. The new group is focused and
    // sorted among the others ignoring case.
    ASSERT_TRUE(FTree->NewGroup(Answer(QStringLiteral("Beta 'quoted' %")), id, true));
    EXPECT_GT(id, 0);
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Groups")),
              QStringList({"alpha", "Back\\slash", "Beta 'quoted' %", "Zeta"}));
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Groups\\Beta 'quoted' %"));

    // Renaming re-sorts the group, so Zulu comes last, and keeps it focused.
    ASSERT_TRUE(FTree->EditSelectedGroup(Answer(QStringLiteral("Zulu"))));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Groups")).last(), QStringLiteral("Zulu"));
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Groups\\Zulu"));

    {
        // Answering no keeps the group, so four remain.
        TMessageBoxRecorder boxes({false});
        FTree->DeleteSelectedGroup();
        ASSERT_EQ(boxes.Boxes().size(), 1);
        EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("Are you sure you want to delete this Group?"));
    }
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Groups")).size(), 4);
    {
        TMessageBoxRecorder boxes({true});
        FTree->DeleteSelectedGroup(); // the last one: the previous sibling takes the focus
    }
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Groups\\Zeta"));
    // Reloading from the database shows the deletion was stored and not only removed from the
    // tree.
    FTree->Load();
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Groups")), QStringList({"alpha", "Back\\slash", "Zeta"}));
}

TEST_F(FolderTreeTest, DeletingTheOnlyChildFocusesItsParent) {
    FTree->Select(Place("Library\\Tags\\Mood\\Dark"));
    // Two yes answers are queued, one for each delete confirmation that follows.
    TMessageBoxRecorder boxes({true, true});
    // Dark is Mood's only tag, so the focus goes up to Mood.
    FTree->DeleteSelectedTag();
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Tags\\Mood"));
    FTree->Select(Place("Library\\Tags\\Vibe"));
    FTree->DeleteSelectedTagCategory(); // the last category: the previous one takes the focus
    // Type is a category in the library beside those added in SetUp, and it sorts just before
    // Vibe.
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Tags\\Type"));
    FTree->Load();
    EXPECT_FALSE(FTree->PlaceExists(Place("Library\\Tags\\Vibe")));
    // Deleting the category also removed its tags from the database.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Tag WHERE Name = 'Warm'")), 0);
    // Mood survives with no tags left.
    EXPECT_TRUE(ChildCaptions(*FTree, Place("Library\\Tags\\Mood")).isEmpty());
}

TEST_F(FolderTreeTest, TagsAndCategoriesAreRenamedInTheLibrary) {
    FTree->Select(Place("Library\\Tags\\Vibe\\Warm"));
    // After the rename, Aardvark sorts ahead of Acid.
    ASSERT_TRUE(FTree->EditSelectedTag(Answer(QStringLiteral("Aardvark"))));
    EXPECT_EQ(ChildCaptions(*FTree, Place("Library\\Tags\\Vibe")), QStringList({"Aardvark", "Acid"}));
    FTree->Select(Place("Library\\Tags\\Vibe"));
    // With a category focused, the tag rename is refused and the editor's name is not used.
    EXPECT_FALSE(FTree->EditSelectedTag(Answer(QStringLiteral("Not a tag"))));
    ASSERT_TRUE(FTree->EditSelectedTagCategory(Answer(QStringLiteral("Style"))));
    FTree->Load();
    EXPECT_TRUE(ChildCaptions(*FTree, Place("Library\\Tags")).contains(QStringLiteral("Style")));
    // The renamed tag, under its renamed category, still selects the kick it was put on.
    EXPECT_EQ(NamesSelectedBy(*FTree, Place("Library\\Tags\\Style\\Aardvark")), QStringList({"Kick 01"}));
}

TEST_F(FolderTreeTest, SmartGroupsAreStoredEditedAndDeleted) {
    // Returning true from the editor stores the new smart group and focuses it.
    ASSERT_TRUE(FTree->NewSmartGroup([](TSmartGroup& group) {
        group.SetName(QStringLiteral("Loud"));
        group.AddRule(riRating, rcIsGreaterThan, QStringLiteral("1"), {});
        return true;
    }));
    EXPECT_EQ(FTree->SelectedPlace(), Place("Library\\Smart Groups\\Loud"));
    FFocused.clear();
    ASSERT_TRUE(FTree->EditSelectedSmartGroup([](TSmartGroup& group) {
        group.SetName(QStringLiteral("Top"));
        // Raising the rule's value from 1 to 4 leaves only the kick, rated 5, and drops the tom,
        // rated 2.
        group.GetRule(0)->SetValue1(QStringLiteral("4"));
        return true;
    }));
    EXPECT_EQ(FFocused, QStringList({"Top"})); // raised again so that the list reloads
    EXPECT_EQ(NamesSelectedBy(*FTree, Place("Library\\Smart Groups\\Top")), QStringList({"Kick 01"}));
    // After a reload the group is found under its new name, and the old name is gone.
    FTree->Load();
    EXPECT_EQ(NamesSelectedBy(*FTree, Place("Library\\Smart Groups\\Top")), QStringList({"Kick 01"}));
    EXPECT_FALSE(FTree->PlaceExists(Place("Library\\Smart Groups\\Loud")));

    FTree->Select(Place("Library\\Smart Groups\\Top"));
    {
        TMessageBoxRecorder boxes({true});
        FTree->DeleteSelectedSmartGroup();
    }
    FTree->Load();
    EXPECT_FALSE(FTree->PlaceExists(Place("Library\\Smart Groups\\Top")));
    // An editor that returns false adds no smart group.
    EXPECT_FALSE(FTree->NewSmartGroup([](TSmartGroup&) { return false; }));
}

// With no samples, Channels and Bits are empty because they list values found in samples, yet all
// file types are still listed.
TEST_F(TBrowseTest, AnEmptyLibraryHasNoLocationsAndOnlyItsFileTypes) {
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    tree.Load();
    EXPECT_TRUE(ChildCaptions(tree, Place("Library\\Locations")).isEmpty());
    EXPECT_TRUE(ChildCaptions(tree, Place("Library\\Format\\Channels")).isEmpty());
    EXPECT_TRUE(ChildCaptions(tree, Place("Library\\Format\\Bits")).isEmpty());
    EXPECT_EQ(ChildCaptions(tree, Place("Library\\Format\\File type")).size(), FileTypeCount());
}

// The folders are read when Locations is first opened: a library that cannot
// give them then shows no folders instead of failing inside the view.
TEST_F(TBrowseTest, FoldersThatCannotBeReadWhenFirstOpenedShowNone) {
    AddSample(TTestSample());
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    tree.Load();
    // Renaming the Path table after Load makes the folder read fail when Locations is first
    // opened.
    DM->DB->Execute("ALTER TABLE Path RENAME TO PathGone");
    // The first level still shows, while the folders below "/" come out empty and the view does
    // not fail.
    EXPECT_EQ(ChildCaptions(tree, Place("Library\\Locations")), QStringList({"All from here", "/"}));
    EXPECT_TRUE(ChildCaptions(tree, Place("Library\\Locations\\/")).isEmpty());
}

TEST_F(TBrowseTest, FoldersDifferingOnlyInCaseShareANode) {
    TTestSample lower;
    lower.Path = QStringLiteral("/loops/");
    AddSample(lower);
    TTestSample upper;
    upper.Path = QStringLiteral("/Loops/");
    upper.Name = QStringLiteral("Other");
    AddSample(upper);
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    tree.Load();
    // Only two children, "All from here" and one folder, because both paths land in one node.
    EXPECT_EQ(ChildCaptions(tree, Place("Library\\Locations\\/")).size(),
              2); // "All from here" and one folder
}

TEST_F(TBrowseTest, AFolderNamedAllFromHereIsAFolder) {
    TTestSample sample;
    sample.Path =
        QStringLiteral("/x/Abc/"); // /x/ has its own "All from here" by the time the next folder comes
    AddSample(sample);
    sample.Path = QStringLiteral("/x/All from here/");
    AddSample(sample);
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    tree.Load();
    const QModelIndex x = NodeIndex(tree, Place("Library\\Locations\\/\\x"));
    // Three children: "All from here", Abc, and the folder named "All from here", which is a
    // location with its own path rather than the subtree node.
    ASSERT_EQ(tree.Model()->rowCount(x), 3);
    const TFolderNode* folder = tree.Model()->NodeOf(tree.Model()->index(2, 0, x));
    EXPECT_EQ(folder->Data.FolderType, ftLocation);
    EXPECT_EQ(folder->Data.SmartGroup->GetRule(0)->Value1(), QStringLiteral("/x/All from here/"));
}

// Each location node as "caption | kind | filter value", indented by depth, as
// the tree's model gives them.
void DumpLocations(const TFolderTreeModel& model, const QModelIndex& parent, int depth, QStringList& lines) {
    // Walks the model depth first. A node without a smart group prints an empty filter value.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const TNodeData& data = model.NodeOf(index)->Data;
        lines.append(QString(depth * 2, QLatin1Char(' ')) + data.Name + QStringLiteral(" | ") +
                     QString::number(int(data.FolderType)) + QStringLiteral(" | ") +
                     (data.SmartGroup ? data.SmartGroup->GetRule(0)->Value1() : QString()));
        DumpLocations(model, index, depth + 1, lines);
    }
}

// The Locations branch as the tree's model gives it. Folders that differ only
// in case share one node, whether the library lists them side by side (ASCII
// letters) or apart (other letters, which the library's order does not fold);
// the first path to reach a node names it. Folder paths written oddly by some
// other program are walked step by step all the same, and one that is not
// absolute is left out.
TEST_F(TBrowseTest, LocationsArrangeTheLibrarysFoldersStepByStep) {
    const struct {
        const char* Case;
        std::initializer_list<const char*> Folders;
        const char* Expected;
    } cases[] = {
        {"case variants",
         {"/a/Äx/1/", "/a/Äy/", "/a/äx/2/", "/a/Beta/", "/a/beta/b/", "/a/ΣΑΣ/", "/a/σας/", "/a/ß/", "/a/SS/",
          "/a/\U00010400/", "/a/\U00010428/"},
         "All from here | 3 | \n"
         "/ | 2 | /\n"
         "  All from here | 3 | /\n"
         "  a | 2 | /a/\n"
         "    All from here | 3 | /a/\n"
         "    Beta | 2 | /a/Beta/\n"
         "      All from here | 3 | /a/beta/\n"
         "      b | 2 | /a/beta/b/\n"
         "    SS | 2 | /a/SS/\n"
         "    Äx | 2 | /a/Äx/\n"
         "      All from here | 3 | /a/Äx/\n"
         "      1 | 2 | /a/Äx/1/\n"
         "      2 | 2 | /a/äx/2/\n"
         "    Äy | 2 | /a/Äy/\n"
         "    ß | 2 | /a/ß/\n"
         "    ΣΑΣ | 2 | /a/ΣΑΣ/\n"
         "    \U00010400 | 2 | /a/\U00010400/"},
        {"odd paths",
         {"/", "/a//b/", "/a/b/c", "relative/x/"},
         "All from here | 3 | \n"
         "/ | 2 | /\n"
         "  All from here | 3 | /\n"
         "  a | 2 | /a/\n"
         "    All from here | 3 | /a/\n"
         "    b | 2 | /a/b/\n"
         "      All from here | 3 | /a/b/\n"
         "      c | 2 | /a/b/c/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Each case starts from a library with no samples and no folders.
        QueryInt(QStringLiteral("DELETE FROM Sample"));
        QueryInt(QStringLiteral("DELETE FROM Path"));
        for (const char* folder : c.Folders) {
            TTestSample sample;
            sample.Path = QString::fromUtf8(folder);
            AddSample(sample);
        }
        TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
        QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        tree.Load();
        QStringList lines;
        DumpLocations(*tree.Model(), NodeIndex(tree, Place("Library\\Locations")), 0, lines);
        EXPECT_EQ(lines, QString::fromUtf8(c.Expected).split(QLatin1Char('\n')));
    }
}

// The navigator finds a folder's node through CaptionHash: captions that the
// tree's own comparison finds equal ignoring case must share it.
TEST(CaptionHashTest, CaptionsEqualIgnoringCaseShareTheirHash) {
    // Only pairs that Qt's case-insensitive compare finds equal must share the hash. Every caption
    // must also hash apart from itself followed by an x.
    const char* const pairs[][2] = {
        {"Drums", "drums"},           {"Äx", "äx"}, {"ΣΑΣ", "σας"}, {"ẞ", "ß"}, {"\u212A", "k"}, {"İ", "i"},
        {"\U00010400", "\U00010428"}, {"", ""},
    };
    for (const auto& [first, second] : pairs) {
        const QString a = QString::fromUtf8(first);
        const QString b = QString::fromUtf8(second);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        if (a.compare(b, Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(CaptionHash(a, 7), CaptionHash(b, 7));
        }
        EXPECT_NE(CaptionHash(a, 7), CaptionHash(a + QLatin1Char('x'), 7));
    }
}

} // namespace

// Pack folders sit many levels deep: a narrow navigator scrolls sideways
// instead of cutting their names, and the tooltip shows the whole name.
TEST_F(FolderTreeTest, DeepFolderNamesStayWholeAndScrollSideways) {
    TTestSample deep;
    deep.Path = QStringLiteral("/home/ana/Samples/Vendor Packs/Deep House Essentials Vol 3/Drums/Kicks/"
                               "Processed/Long Tail Variations/");
    // The folder lies nine levels below "/", far wider than the frame.
    AddSample(deep);
    FTree->Load();
    const TNavigatorPlace path = Place("Library\\Locations\\/\\home\\ana\\Samples\\Vendor Packs\\Deep House "
                                       "Essentials Vol 3\\Drums\\Kicks\\Processed\\Long Tail Variations");
    // A 180-pixel-wide frame is too narrow for the deep node's name.
    FTree->resize(180, 400);
    FTree->show();
    FTree->Select(path);
    QApplication::processEvents();
    const QModelIndex index = FTree->Tree()->currentIndex();
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), QStringLiteral("Long Tail Variations"));
    // The horizontal scroll bar has a range, so the names are not cut to fit.
    EXPECT_GT(FTree->Tree()->horizontalScrollBar()->maximum(), 0);
    // The column is at least as wide as the span from the first node's left edge to the deep
    // node's right edge.
    EXPECT_GE(FTree->Tree()->header()->sectionSize(0),
              FTree->Tree()->visualRect(index).right() -
                  FTree->Tree()->visualRect(FTree->Model()->index(0, 0)).left());
    // The focused node is scrolled to where its whole name shows; a shallow one back to the left edge.
    const QRect nameRect = FTree->Tree()->visualRect(index);
    // The name's end is taken as 16 pixels plus the text's width from the item's left edge, and it
    // must lie inside the viewport.
    const int nameEnd =
        nameRect.left() + 16 +
        FTree->Tree()->fontMetrics().horizontalAdvance(QStringLiteral("Long Tail Variations"));
    EXPECT_GT(FTree->Tree()->horizontalScrollBar()->value(), 0);
    EXPECT_GE(nameRect.left(), 0);
    EXPECT_LE(nameEnd, FTree->Tree()->viewport()->width());
    FTree->Select(Place("Library\\Format"));
    QApplication::processEvents();
    // Focusing a shallow node scrolls the view back to the left edge.
    EXPECT_EQ(FTree->Tree()->horizontalScrollBar()->value(), 0);
}
