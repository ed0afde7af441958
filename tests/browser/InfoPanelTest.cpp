/*
 * Tests the info panel that explains the selected navigator node. The first two tests call the
 * caption function and the chart builder directly. The rest open a main window and check the
 * panel's title, opening text, command links and chart for each node. They also check that every
 * link target exists, that an unscanned library shows a welcome page, that clicks on links act,
 * what the charts count, and that a newer page takes over a chart still being counted. The fixture
 * marks the first scan as done, and ShowWithChart waits on ChartUpdated, because counts arrive
 * after the page is selected.
 */
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "browser/InfoChart.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/InfoPanelFrame.h"
#include "browser/ui/MainForm.h"
#include "core/AppSettings.h"
#include "db/SampleDB.h"
#include "support/MessageBoxRecorder.h"
#include "widgets/CapacityBar.h"

#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each row pairs a column and a raw value with the caption expected for it. Zero and -1 channels
// both read "---", while a FileType of "0" is kept as written and a Rating of 0 reads "None".
TEST(InfoChartTest, CaptionsNameEachColumnsValues) {
    const struct {
        const char* Column;
        const char* Value;
        const char* Caption;
    } cases[] = {
        {"Channels", "0", "---"},
        {"Channels", "-1", "---"},
        {"Channels", "1", "Mono"},
        {"Channels", "2", "Stereo"},
        {"Channels", "6", "6"},
        {"BitsPerSample", "0", "---"},
        {"BitsPerSample", "24", "24 bit"},
        {"SampleRate", "0", "---"},
        {"SampleRate", "44100", "44.1 kHz"},
        {"Rating", "0", "None"},
        {"Rating", "1", "1 star"},
        {"Rating", "4", "4 stars"},
        {"FileType", "WAV", "WAV"},
        {"FileType", "0", "0"},
        {"KeyIndex", "-1", "No key found"},
        {"KeyIndex", "0", "C major"},
        {"KeyIndex", "22", "A# minor"},
        {"Category", "", "No category"},
        {"Category", "hihat", "Hi-hat"},
    };
    // The column and value are streamed into the failure message so that a failing row names
    // itself.
    for (const auto& c : cases)
        EXPECT_EQ(StatisticsCaption(QLatin1String(c.Column), QLatin1String(c.Value)),
                  QLatin1String(c.Caption))
            << c.Column << " " << c.Value;
}

// Worked example for Channels with {0:1, 1:3, 2:10}: the last row ("2", 10 samples) becomes the
// remainder captioned "Stereo". The other two rows stay as segments, and the total is 1+3+10 = 14.
TEST(InfoChartTest, TheLastRowIsTheRemainderAndEveryRowCounts) {
    const TInfoChart chart = InfoChart(QStringLiteral("Channels"), {{"0", 1}, {"1", 3}, {"2", 10}});
    ASSERT_EQ(chart.Segments.size(), 2u);
    EXPECT_EQ(chart.Segments[0].Caption, QStringLiteral("---"));
    EXPECT_EQ(chart.Segments[1].Count, 3);
    EXPECT_EQ(chart.RemainderCaption, QStringLiteral("Stereo"));
    EXPECT_EQ(chart.Total, 14);
    EXPECT_EQ(chart.Remainder(), 10);
    // With no rows there are no segments and the total is zero, so an empty chart needs no special
    // case.
    const TInfoChart empty = InfoChart(QStringLiteral("Rating"), {});
    EXPECT_TRUE(empty.Segments.empty());
    EXPECT_EQ(empty.Total, 0);
}

class InfoPanelTest : public TBrowseTest {
protected:
    void SetUp() override {
        TBrowseTest::SetUp();
        // With the first scan marked done, nodes show their own pages rather than the welcome page
        // that a later test turns back on.
        DM->AppSettings->SetFirstScanCompleted(true);
    }
    void TearDown() override {
        // The window is released before the base fixture tears down the context it was built from.
        FForm.reset();
        TBrowseTest::TearDown();
    }
    // Tests add their data first and then open the window, so the window reads that data.
    void OpenWindow() { FForm = std::make_unique<TMainForm>(DM->BrowserContext()); }
    TInfoPanelFrame& Panel() const { return *FForm->InfoPanel(); }
    void Go(const TNavigatorPlace& place) { FForm->FolderTree()->Select(place); }
    // Shows the page of the node and waits for its chart's count.
    void ShowWithChart(const TNavigatorPlace& place) {
        // The spy exists before the selection, so a ChartUpdated emitted during Go is already
        // counted. Only when none was seen does the helper wait, for up to five seconds.
        QSignalSpy updated(&Panel(), &TInfoPanelFrame::ChartUpdated);
        Go(place);
        ASSERT_TRUE(updated.count() > 0 || updated.wait(5000)) << place.DisplayText().toStdString();
    }
    // Gathers the targets of the panel's links in order, so a whole page's commands compare as one
    // list.
    static QStringList Actions(const TInfoPanelFrame& panel) {
        QStringList links;
        for (const TInfoPanelLink& link : panel.Links())
            links.append(link.Link);
        return links;
    }
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(InfoPanelTest, EachCategoryNodeHasItsPage) {
    // One sample plus a Genre category holding House makes the Tags\Genre node exist.
    AddSample({});
    const TagCategoryId category = DM->DB->Tags().AddCategory(QStringLiteral("Genre"));
    DM->DB->Tags().Add(category, QStringLiteral("House"));
    OpenWindow();
    const struct {
        const char* Path;
        const char* Title;
        QStringList Commands;
        const char* Chart;
        const char* Opening;
    } pages[] = {
        {"Library\\Locations", "Locations", {}, "", "This folder provides a way to navigate"},
        {"Library\\Format", "Format", {}, "", "The sub-folders within this folder enable you"},
        {"Library\\Format\\Channels", "Channels", {}, "Channels", "The number of channels within a sample"},
        {"Library\\Format\\Bits", "Bits", {}, "BitsPerSample", "When sampling an audio signal"},
        {"Library\\Format\\File type",
         "File type",
         {"action:actFileTypes"},
         "FileType",
         "The contents of this"},
        {"Library\\Format\\Sample rate", "Sample rate", {}, "", "When sampling an audio signal"},
        {"Library\\Format\\Tempo", "Tempo", {}, "", "Some sample file formats"},
        {"Library\\Key", "Key", {}, "KeyIndex", "The background analysis listens"},
        {"Library\\Key\\By root note", "By root note", {}, "KeyIndex", "The background analysis listens"},
        {"Library\\Category", "Category", {}, "Category", "The background analysis sorts"},
        {"Library\\Rating", "Rating", {}, "Rating", "A nice feature of Crateon is"},
        {"Library\\History", "History", {}, "", "You're writing your latest tune"},
        {"Library\\Tags", "Tags", {"action:actNewTagCategory"}, "", "Tags provide a way"},
        {"Library\\Tags\\Genre",
         "Tags",
         {"action:actNewTagCategory", "action:actNewTag"},
         "",
         "Tags provide"},
        {"Library\\Groups", "Groups", {"action:actNewGroup"}, "", "Groups are a way"},
        {"Library\\Smart Groups", "Smart Groups", {"action:actNewSmartGroup"}, "", "Smart Groups are an"},
    };
    // SCOPED_TRACE names the node in any failure inside this loop.
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Path);
        Go(Place(QLatin1String(page.Path)));
        EXPECT_FALSE(FForm->InfoPanel()->isHidden());
        EXPECT_EQ(Panel().Title(), QLatin1String(page.Title));
        EXPECT_EQ(Actions(Panel()), page.Commands);
        EXPECT_EQ(Panel().StatsColumn(), QLatin1String(page.Chart));
        EXPECT_TRUE(Panel().Description().startsWith(QLatin1String(page.Opening)))
            << Panel().Description().toStdString();
        // The "What next?" section appears exactly when the page carries command links.
        EXPECT_EQ(Panel().Html().contains(QStringLiteral("What next?")), !page.Commands.isEmpty());
    }
}

// A caption changed in the navigator or mistyped in a text would leave a link
// that leads nowhere; a command renamed, one that does nothing.
TEST_F(InfoPanelTest, EveryLinkOfEveryPageLeadsSomewhere) {
    OpenWindow();
    // Builds a bare node for each folder type from 0 through ftFormatTempoItem and shows its help
    // page without going through the tree.
    for (int kind = 0; kind <= ftFormatTempoItem; ++kind) {
        TNodeData node;
        node.FolderType = TFolderType(kind);
        node.Name = QStringLiteral("Node");
        Panel().ShowPage(NodeHelpPage(node, QStringLiteral("Crateon")));
        // Both "folder:" and "action:" are seven characters long, so mid(7) strips either prefix.
        // Any target that is not a folder place is looked up as an action name.
        for (const QString& target : LinkTargets(Panel().Html())) {
            SCOPED_TRACE(target.toStdString());
            if (target.startsWith(QLatin1String("folder:")))
                EXPECT_TRUE(FForm->FolderTree()->PlaceExists(TNavigatorPlace::FromStoredText(target.mid(7))));
            else
                EXPECT_NE(FForm->Action(target.mid(7)), nullptr);
        }
    }
}

TEST_F(InfoPanelTest, TheEmptyLibraryWelcomesAndLeadsToTheFirstScanInOneClick) {
    // Overrides the fixture so the window opens on the welcome page.
    DM->AppSettings->SetFirstScanCompleted(false);
    OpenWindow();
    EXPECT_EQ(Panel().Title(), QStringLiteral("Welcome to Crateon"));
    EXPECT_TRUE(Panel().Description().startsWith(QStringLiteral("You are seeing this page because")));
    EXPECT_EQ(Actions(Panel()), QStringList({"action:actOptionsFolders", "action:actScan"}));
    EXPECT_FALSE(Panel().IsChartShown());
    QSignalSpy scan(FForm->Action(QStringLiteral("actScan")), &QAction::triggered);
    const TMessageBoxRecorder boxes;                       // "no scan folders yet" is answered No
    // The link is written in capitals to show that action names match regardless of case.
    Panel().OnLinkClick(QStringLiteral("action:ACTSCAN")); // command names ignore case
    EXPECT_EQ(scan.count(), 1);
}

TEST_F(InfoPanelTest, FolderLinksSelectTheirNodeAndUnknownLinksDoNothing) {
    OpenWindow();
    Go(Place("Library\\Format"));
    const TNavigatorPlace tempo = Place("Library\\Format\\Tempo");
    // The Format page must link to Tempo in its stored form before that link is clicked.
    ASSERT_TRUE(LinkTargets(Panel().Html()).contains(QStringLiteral("folder:") + tempo.StoredText()));
    Panel().OnLinkClick(QStringLiteral("folder:") + tempo.StoredText());
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), tempo);
    Go(Place("Library\\Format"));
    Panel().OnLinkClick(QStringLiteral("folder:Library\\Format\\Tempo")); // as earlier versions wrote it
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), tempo);
    // An unknown command, a different scheme and text with no scheme at all each leave the
    // selection where it was.
    for (const char* link : {"action:actNoSuchCommand", "mailto:someone", "no colon"})
        Panel().OnLinkClick(QLatin1String(link));
    EXPECT_EQ(FForm->FolderTree()->SelectedPlace(), Place("Library\\Format\\Tempo"));
}

TEST_F(InfoPanelTest, ChartsCountPlayableSamplesAndTheFileTypeChartCountsAll) {
    struct TSampleSpec {
        int Channels;
        int Bits;
        int Rating;
        int FileTypeID;
    };
    // The custom Tracker type is what makes the File type chart differ from the others.
    DM->DB->FileTypes().AddCustom(
        {QStringLiteral("Tracker"), QStringLiteral("mod")}); // custom types do not play
    // The new type's ID is read back from the database, since the test does not know which ID it
    // was given.
    const int tracker = int(QueryInt(QStringLiteral("SELECT ID FROM FileType WHERE Name = 'Tracker'")));
    // Four samples use file types 1 and 2 and one uses Tracker. So the playable charts total 4,
    // while File type counts all 5: AIFF 1, Tracker 1, WAV 3.
    const TSampleSpec samples[] = {
        {0, 0, 0, 1}, {1, 16, 5, 1}, {2, 24, 5, 1}, {2, 24, 3, 2}, {2, 16, 0, tracker}};
    for (const auto& s : samples) {
        TTestSample sample;
        sample.Channels = s.Channels;
        sample.BitsPerSample = s.Bits;
        sample.Rating = s.Rating;
        sample.FileTypeID = s.FileTypeID;
        AddSample(sample);
    }
    OpenWindow();
    const struct {
        const char* Path;
        QStringList Legend;
        qint64 Total;
    } charts[] = {
        {"Library\\Format\\Channels", {"--- 1", "Mono 1", "Stereo 2"}, 4},
        {"Library\\Format\\Bits", {"--- 1", "16 bit 1", "24 bit 2"}, 4},
        {"Library\\Rating", {"None 1", "3 stars 1", "5 stars 2"}, 4},
        {"Library\\Format\\File type", {"AIFF 1", "Tracker 1", "WAV 3"}, 5},
    };
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart.Path);
        ShowWithChart(Place(QLatin1String(chart.Path)));
        EXPECT_TRUE(Panel().IsChartShown());
        // The legend lists each segment and then the remainder, each as a caption followed by its
        // count, e.g. "Stereo 2".
        EXPECT_EQ(Panel().Chart()->LegendTexts(), chart.Legend);
        EXPECT_EQ(Panel().Chart()->Total(), chart.Total);
        EXPECT_EQ(Panel().Chart()->TotalText(), QStringLiteral("Total: %1 samples").arg(chart.Total));
    }
}

TEST_F(InfoPanelTest, AnEmptyLibraryHasNoChartsAndOneValueFillsTheBar) {
    OpenWindow();
    // Even with no samples the count finishes and signals, but it leaves no chart shown.
    ShowWithChart(Place("Library\\Format\\Channels"));
    EXPECT_FALSE(Panel().IsChartShown());
    // The window is closed before samples are added, so the reopened window counts all three.
    FForm.reset();
    for (int i = 0; i < 3; ++i)
        AddSample({});
    OpenWindow();
    // Three default samples share one channel value, so everything falls into the remainder and no
    // segments remain.
    ShowWithChart(Place("Library\\Format\\Channels"));
    ASSERT_TRUE(Panel().IsChartShown());
    EXPECT_TRUE(Panel().Chart()->Segments().isEmpty());
    EXPECT_EQ(Panel().Chart()->RemainderCaption(), QStringLiteral("Stereo"));
    EXPECT_EQ(Panel().Chart()->Remainder(), 3);
}

// A count overtaken by another page must not paint its chart over the new one,
// and a window closed while a count runs waits for it to stop.
TEST_F(InfoPanelTest, ANewPageTakesOverTheChart) {
    // One mono sample and one default one give Channels two values, while Rating has only one.
    TTestSample mono;
    mono.Channels = 1;
    AddSample(mono);
    AddSample({});
    OpenWindow();
    QSignalSpy updated(&Panel(), &TInfoPanelFrame::ChartUpdated);
    // Channels is left at once for Rating. Only one update may arrive, and it must be the Rating
    // chart, whose sole value "None" is the remainder.
    Go(Place("Library\\Format\\Channels"));
    Go(Place("Library\\Rating"));
    ASSERT_TRUE(updated.wait(5000));
    // The short extra wait gives a late Channels result time to arrive and be counted.
    QTest::qWait(50);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(Panel().Chart()->RemainderCaption(), QStringLiteral("None"));
    // A Bits count is started and then overtaken by a node that shows a sample list.
    Go(Place("Library\\Format\\Bits"));
    Go(Place("Library\\Rating\\5 stars")); // the list takes over: the count stops
    EXPECT_FALSE(Panel().IsChartShown());
    // Closing the window here exercises a count that is still running when the window goes.
    FForm.reset();
}

} // namespace
