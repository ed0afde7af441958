/*
 * Exercises the main browser window end to end: each test builds a TMainForm over the fixture's
 * data module, which holds three samples with only Kick rated five stars and has its first scan
 * marked done, then drives the window through its navigator, history actions, path bar, search box
 * and status bar. Tests of saved settings close and destroy the form, call Restart and build a new
 * form, because layout and place are written at close and read at construction. Actions are found
 * by object name, and their enabled state is refreshed with UpdateActions before it is read. The
 * PathBar tests call PathBarMarkup directly with font metrics and a width, with no window.
 */
#include "BrowseFixture.h"
#include "browser/ui/PathBar.h"
#include <QDir>
#include <QFile>
#include <QFontMetrics>

#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/InfoPanelFrame.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "core/AppSettings.h"
#include "db/SampleDB.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/WaveformFrame.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the window tests; FForm is rebuilt by the tests that need a fresh start.
class MainFormTest : public TBrowseTest {
protected:
    // Samples are added before the form is built so its first load of Library lists all three, and
    // the first-scan flag is set so Library opens on the list instead of the info panel.
    void SetUp() override {
        TBrowseTest::SetUp();
        for (const char* name : {"Kick", "Snare", "Hat"}) {
            TTestSample sample;
            sample.Name = QLatin1String(name);
            // Only "Kick" starts with 'K', so exactly one sample is rated 5 and two are unrated;
            // the "5 stars" counts of 1 and 2 below rest on this split.
            sample.Rating = name[0] == 'K' ? 5 : 0;
            AddSample(sample);
        }
        DM->AppSettings->SetFirstScanCompleted(true);
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    }
    // The form is destroyed before the base teardown, so it never outlives the data module it was
    // built on.
    void TearDown() override {
        FForm.reset();
        TBrowseTest::TearDown();
    }
    // Yields null when no action has that object name; callers dereference the result directly.
    QAction* Action(const char* AName) const { return FForm->findChild<QAction*>(QLatin1String(AName)); }
    // Navigation is driven by selecting in the folder tree, whose selection the form follows.
    void Go(const TNavigatorPlace& place) { FForm->FolderTree()->Select(place); }
    TNavigatorPlace Current() const { return FForm->FolderTree()->SelectedPlace(); }
    // Enabled states are refreshed only by UpdateActions, so without this call the state from the
    // last refresh would be read.
    bool Enabled(const char* AName) {
        FForm->UpdateActions();
        return Action(AName)->isEnabled();
    }

    std::unique_ptr<TMainForm> FForm;
};

TEST_F(MainFormTest, StartsOnLibraryListingAllSamples) {
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Crateon"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Crateon"));
    EXPECT_EQ(Current(), Place("Library"));
    EXPECT_EQ(FForm->SampleList()->Count(), 3);
    EXPECT_FALSE(FForm->SampleList()->isHidden());
    EXPECT_TRUE(FForm->InfoPanel()->isHidden());
    FForm->UpdateStatusBar();
    // The status text carries a leading space before the count.
    EXPECT_EQ(FForm->StatusText(), QStringLiteral(" 3 samples"));
    EXPECT_FALSE(Enabled("actNavigateUp"));
    FForm->show(); // the first-start layout: the navigator takes 24 % of the width
    QApplication::processEvents();
    const QList<int> sizes = FForm->findChild<QSplitter*>(QStringLiteral("SplitterHor"))->sizes();
    // The share is taken from the first two panes, so it holds at any window width; sizes 240 and
    // 760, for example, give 24.
    EXPECT_NEAR(sizes[0] * 100.0 / (sizes[0] + sizes[1]), 24, 1) << sizes[0] << " " << sizes[1];
}

TEST_F(MainFormTest, HistoryGoesBackAndForwardAndANewPlaceClearsForward) {
    const TNavigatorPlace a = Place("Library\\Rating\\5 stars");
    const TNavigatorPlace b = Place("Library\\Rating\\Not rated");
    const TNavigatorPlace c = Place("Library\\Format");
    const TNavigatorPlace d = Place("Library\\Groups");
    Go(a);
    Go(b);
    Go(c);
    Go(c); // the same node again adds nothing
    // The back list holds the starting Library place, then each distinct visit in order, ending
    // with the current place.
    EXPECT_EQ(FForm->HistoryBack(), QList<TNavigatorPlace>({TNavigatorPlace::Library(), a, b, c}));
    Action("actNavigateBack")->trigger();
    Action("actNavigateBack")->trigger();
    // Two steps back from c land on a, the "5 stars" node, which lists only Kick.
    EXPECT_EQ(Current(), a);
    EXPECT_EQ(FForm->SampleList()->Count(), 1);
    EXPECT_TRUE(Enabled("actNavigateForward"));
    Action("actNavigateForward")->trigger();
    EXPECT_EQ(Current(), b);
    // One step forward from a reached b, leaving only c ahead.
    EXPECT_EQ(FForm->HistoryForward(), QList<TNavigatorPlace>({c}));
    // Going to a new place from the middle of the history drops c from the forward list and puts d
    // after b.
    Go(d);
    EXPECT_FALSE(Enabled("actNavigateForward"));
    EXPECT_EQ(FForm->HistoryBack(), QList<TNavigatorPlace>({TNavigatorPlace::Library(), a, b, d}));
    EXPECT_TRUE(FForm->SampleList()->isHidden()); // a node without a filter shows the info panel
    EXPECT_FALSE(FForm->InfoPanel()->isHidden());
    FForm->UpdateStatusBar();
    // With the list hidden there is no count, so only the leading space remains.
    EXPECT_EQ(FForm->StatusText(), QStringLiteral(" "));
    FForm->ClearHistory();
    EXPECT_FALSE(Enabled("actNavigateBack"));
}

TEST_F(MainFormTest, PathBarLinksAndUpMoveThroughTheNavigator) {
    FForm->show(); // the bar shows as many steps as its width holds
    QApplication::processEvents();
    // Four steps deep: Library, Format, Channels, Stereo, so a wide enough bar holds one link for
    // each.
    Go(Place("Library\\Format\\Channels\\Stereo"));
    const QString markup = FForm->PathBar()->text();
    const QStringList targets = LinkTargets(markup);
    ASSERT_EQ(targets.size(), 4);
    // Targets are stored texts, read back with FromStoredText; index 2 is the third step.
    EXPECT_EQ(TNavigatorPlace::FromStoredText(targets[2]), Place("Library\\Format\\Channels"));
    // Emitting linkActivated stands for a click on the second link.
    Q_EMIT FForm->PathBar()->linkActivated(targets[1]);
    EXPECT_EQ(Current(), Place("Library\\Format"));
    EXPECT_TRUE(Enabled("actNavigateUp"));
    Action("actNavigateUp")->trigger();
    EXPECT_EQ(Current(), Place("Library"));
    EXPECT_FALSE(Enabled("actNavigateUp"));
    // Up at the root leaves the place where it is.
    Action("actNavigateUp")->trigger();
    EXPECT_EQ(Current(), Place("Library"));
}

TEST_F(MainFormTest, SearchByEnterEmptiesTheBoxAndGoKeepsIt) {
    auto* box = FForm->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    auto* scope = FForm->findChild<QComboBox*>(QStringLiteral("cbbSearchScope"));
    // A query of spaces only goes nowhere.
    box->setText(QStringLiteral("   "));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Current(), Place("Library"));

    box->setText(QStringLiteral("kick"));
    QTest::keyClick(box, Qt::Key_Return);
    // Enter opens a results node under Library whose caption holds the query in quotes, then
    // empties the box.
    EXPECT_EQ(Current(), Place("Library\\Search results - 'kick'"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(FForm->SampleList()->Count(), 1);

    box->setText(QStringLiteral(" a"));
    // With another scope chosen, the Go button searches the text as typed, leading space kept both
    // in the caption and in the box.
    scope->setCurrentIndex(1);
    QTest::mouseClick(FForm->findChild<QToolButton*>(QStringLiteral("btnGo")), Qt::LeftButton);
    EXPECT_EQ(Current(), Place("Library\\Search results - ' a'"));
    EXPECT_EQ(box->text(), QStringLiteral(" a"));
    EXPECT_EQ(FForm->SampleList()->Count(), 0); // "Snare" and "Hat" hold no " a"
}

TEST_F(MainFormTest, StatusBarCountsRowsAndSelectionWithGrouping) {
    // The extras go in within one transaction; with the three fixture samples the total is 1,231 +
    // 3 = 1,234.
    DM->DB->StartTransaction();
    for (int i = 0; i < 1231; ++i) {
        TTestSample sample;
        sample.Name = QStringLiteral("Extra %1").arg(i);
        AddSample(sample);
    }
    DM->DB->Commit();
    // The list was loaded when the form was built, so it is loaded again to see the extras.
    FForm->SampleList()->Load();
    auto* list = FForm->SampleList()->List();
    // Both rows are selected with Select, so the second adds to the first instead of replacing it.
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(5, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FForm->UpdateStatusBar();
    // The count is written with a thousands separator, and the selection count follows after a
    // comma.
    EXPECT_EQ(FForm->StatusText(), QStringLiteral(" 1,234 samples, 2 selected"));
    Go(Place("Library\\Rating\\5 stars"));
    FForm->UpdateStatusBar();
    // One row takes the singular, and no selection part is shown.
    EXPECT_EQ(FForm->StatusText(), QStringLiteral(" 1 sample"));
}

// An empty list says why, in the words of its node, instead of showing an empty grid.
TEST_F(MainFormTest, AnEmptyListSaysWhyForItsNode) {
    DM->DB->Groups().Add(QStringLiteral("Empty group"));
    // The navigator is reloaded so the new group appears as a node.
    FForm->ReloadNavigator();
    auto* box = FForm->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    box->setText(QStringLiteral("no such sound"));
    QTest::keyClick(box, Qt::Key_Return);
    // A search without matches gets its own text.
    EXPECT_EQ(FForm->SampleList()->List()->EmptyText(), QStringLiteral("No samples match this search"));
    // Only the opening of each text is checked with startsWith, so the rest of the message may
    // change.
    const struct {
        const char* Path;
        const char* Opening;
    } cases[] = {
        {"Library\\Groups\\Empty group", "This group is empty."},
        {"Library\\Locations\\/\\samples", "No samples in this folder itself."},
        {"Library\\History\\This session", "No samples here yet"},
    };
    for (const auto& c : cases) {
        Go(Place(QLatin1String(c.Path)));
        EXPECT_EQ(FForm->SampleList()->Count(), 0) << c.Path;
        EXPECT_TRUE(FForm->SampleList()->List()->EmptyText().startsWith(QLatin1String(c.Opening))) << c.Path;
    }
}

TEST_F(MainFormTest, LibraryShowsTheInfoPanelBeforeTheFirstScan) {
    // The first-scan flag is read when the form is constructed, so the fixture's form is dropped
    // and built again.
    FForm.reset();
    DM->AppSettings->SetFirstScanCompleted(false);
    FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    EXPECT_EQ(Current(), Place("Library"));
    EXPECT_TRUE(FForm->SampleList()->isHidden());
    EXPECT_FALSE(FForm->InfoPanel()->isHidden());
}

TEST_F(MainFormTest, LayoutIsSavedAtCloseAndRestoredAtStart) {
    FForm->show();
    Go(Place("Library\\Rating\\Not rated"));
    Action("actToggleWaveform")->trigger();
    Action("actLoop")->trigger();
    EXPECT_TRUE(FForm->SamplePreview()->WaveformFrame()->BySound()) << "coloured by sound at first";
    Action("actWaveformsBySound")->trigger();
    EXPECT_FALSE(FForm->SamplePreview()->WaveformFrame()->BySound());
    // The chosen scope index must come back after the restart.
    FForm->findChild<QComboBox*>(QStringLiteral("cbbSearchScope"))->setCurrentIndex(2);
    auto* splitter = FForm->findChild<QSplitter*>(QStringLiteral("SplitterHor"));
    const int total = splitter->sizes()[0] + splitter->sizes()[1];
    // The width is halved; a total of 1001, for example, gives 500 and 501, which saves as about
    // 50 %.
    splitter->setSizes({total / 2, total - total / 2});
    FForm->SamplePreview()->VolumeSlider()->setValue(40);
    // The slider sets the audio engine's volume at once.
    EXPECT_EQ(DM->Audio->Volume(), 40);
    // Closing writes the layout; the form is destroyed before Restart so a new one reads what was
    // saved.
    FForm->close();
    FForm.reset();

    Restart();
    FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    EXPECT_EQ(Current(), Place("Library\\Rating\\Not rated"));
    EXPECT_FALSE(Action("actToggleWaveform")->isChecked());
    // The folders pane was not touched and stays shown.
    EXPECT_TRUE(Action("actToggleFolders")->isChecked());
    EXPECT_TRUE(Action("actLoop")->isChecked());
    EXPECT_TRUE(DM->Audio->Loop());
    EXPECT_FALSE(Action("actWaveformsBySound")->isChecked());
    EXPECT_FALSE(FForm->SamplePreview()->WaveformFrame()->BySound());
    EXPECT_EQ(DM->Audio->Volume(), 40);
    EXPECT_EQ(FForm->findChild<QComboBox*>(QStringLiteral("cbbSearchScope"))->currentIndex(), 2);
    // The splitter is saved as a percentage under MainForm/SplitterHor; 0 is returned when the key
    // is absent.
    EXPECT_NEAR(DM->RegIniFile.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("SplitterHor"), 0), 50,
                1);
}

// The start returns to the place the last run ended on, whatever its caption
// holds, and to the place a settings file of an earlier version names.
TEST_F(MainFormTest, TheStartReturnsToTheLastPlace) {
    // A caption with a backslash checks that the saved place is not split at it.
    DM->DB->Groups().Add(QStringLiteral("AC\\DC"));
    DM->DB->Groups().Add(QStringLiteral("Plain"));
    FForm->ReloadNavigator();
    // Child adds the caption as one step, so its backslash stays inside it.
    const TNavigatorPlace acdc = Place("Library\\Groups").Child(QStringLiteral("AC\\DC"));
    Go(acdc);
    FForm->close();
    FForm.reset();
    Restart();
    FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    EXPECT_EQ(Current(), acdc);

    FForm.reset();
    // A backslash-joined text in this key is how an earlier version saved the place;
    // FromStoredText reads it by splitting at each backslash.
    DM->RegIniFile.WriteString(QStringLiteral("FolderTreeFrame"), QStringLiteral("Focused Tree Node"),
                               QStringLiteral("Library\\Groups\\Plain"));
    Restart();
    FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    EXPECT_EQ(Current(), Place("Library\\Groups\\Plain"));
}

// A settings file that cannot be written (here a folder in its place) costs the
// session's layout and settings, not the shut-down: one box, one write attempt
// per save, and no exception on the way out.
TEST_F(MainFormTest, ASettingsFileThatCannotBeWrittenIsToldOnceAndTheProgramCloses) {
    FForm->show();
    const QString iniPath = IniPath();
    // A folder is made at the settings path so every write there fails.
    QFile::remove(iniPath);
    ASSERT_TRUE(QDir().mkpath(iniPath));
    // The recorder captures message boxes instead of showing them.
    TMessageBoxRecorder boxes;
    EXPECT_NO_THROW(FForm->close());
    FForm.reset();
    // The data module is destroyed too, since it also saves, and the test still expects a single
    // box overall.
    EXPECT_NO_THROW(FDM.reset());
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(QStringLiteral("Unable to save the settings: ")));
}

// A splitter moved during the session is kept even when its pane is closed before quitting.
TEST_F(MainFormTest, AMovedSplitterIsKeptWhenItsPaneIsClosedBeforeQuitting) {
    FForm->show();
    auto* splitter = FForm->findChild<QSplitter*>(QStringLiteral("SplitterHor"));
    const int total = splitter->sizes()[0] + splitter->sizes()[1];
    splitter->setSizes({total / 2, total - total / 2});
    Q_EMIT splitter->splitterMoved(total / 2, 1); // as a drag by the user reports it
    Action("actToggleFolders")->trigger();        // the navigator closes
    FForm->close();
    // The value saved at close must be the dragged 50 %, not one taken from the closed layout.
    EXPECT_NEAR(DM->RegIniFile.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("SplitterHor"), 0), 50,
                1);
}

// Placement survives restarts unchanged, however often the program starts.
TEST_F(MainFormTest, PlacementSurvivesRestartsUnchanged) {
    // The geometry is read only after show, so later starts are compared with what the window
    // really took.
    FForm->setGeometry(120, 90, 900, 640);
    FForm->show();
    const QRect first = FForm->geometry();
    // Ten round trips, so a small shift at each start would add up and show.
    for (int restart = 0; restart < 10; ++restart) {
        FForm->close();
        FForm.reset();
        Restart();
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
        FForm->show();
    }
    EXPECT_EQ(FForm->geometry(), first);
}

TEST_F(MainFormTest, MiniModeAndBackRestoresBoundsColumnsAndKeepsMiniChoices) {
    FForm->show();
    FForm->setGeometry(100, 80, 900, 640);
    const QRect before = FForm->geometry();
    QHeaderView* header = FForm->SampleList()->List()->header();
    // A custom width that must come back after mini mode.
    header->resizeSection(scPath, 250);
    Action("actToggleMiniMode")->trigger();
    ASSERT_TRUE(FForm->IsMiniMode());
    // Mini mode sets the width to 316 pixels, hides the Path column but keeps Rating, and keeps
    // the window on top.
    EXPECT_EQ(FForm->width(), 316);
    EXPECT_TRUE(header->isSectionHidden(scPath));
    EXPECT_FALSE(header->isSectionHidden(scRating));
    EXPECT_TRUE(FForm->FolderTree()->isHidden());
    EXPECT_TRUE(FForm->windowFlags() & Qt::WindowStaysOnTopHint);
    // These two toggles are made in mini mode, and the checks after leaving it show that they are
    // kept.
    Action("actLoop")->trigger();
    Action("actAutoPreview")->trigger();

    Action("actToggleMiniMode")->trigger();
    EXPECT_FALSE(FForm->IsMiniMode());
    // Only the size is compared.
    EXPECT_EQ(FForm->geometry().size(), before.size());
    EXPECT_FALSE(header->isSectionHidden(scPath));
    EXPECT_EQ(header->sectionSize(scPath), 250);
    EXPECT_FALSE(FForm->FolderTree()->isHidden());
    EXPECT_TRUE(Action("actLoop")->isChecked());
    // One trigger in mini mode left it unchecked, and leaving mini mode keeps that choice.
    EXPECT_FALSE(Action("actAutoPreview")->isChecked());
    EXPECT_TRUE(DM->Audio->Loop());
    EXPECT_FALSE(FForm->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainFormTest, DeleteKeyInTheNavigatorDeletesAGroup) {
    int id = 0;
    // The callback names the group "Temp" and returns true; the Delete key below acts on the tree,
    // so the test relies on the new group being selected.
    ASSERT_TRUE(FForm->FolderTree()->NewGroup(
        [](QString& name) {
            name = QStringLiteral("Temp");
            return true;
        },
        id, true));
    // The recorder answers the confirmation box with true, so the deletion goes ahead.
    TMessageBoxRecorder boxes({true});
    QTest::keyClick(FForm->FolderTree()->Tree(), Qt::Key_Delete);
    EXPECT_EQ(boxes.Boxes().size(), 1);
    EXPECT_FALSE(FForm->FolderTree()->PlaceExists(Place("Library\\Groups\\Temp")));
    // After the deletion the parent node is selected.
    EXPECT_EQ(Current(), Place("Library\\Groups"));
}

TEST_F(MainFormTest, HidingTheNavigatorByItsCloseButton) {
    QTest::mouseClick(FForm->FolderTree()->findChild<QToolButton*>(QStringLiteral("btnFoldersClose")),
                      Qt::LeftButton);
    EXPECT_TRUE(FForm->FolderTree()->isHidden());
    EXPECT_FALSE(Action("actToggleFolders")->isChecked());
}

TEST_F(MainFormTest, ReloadingTheNavigatorKeepsPlaceExpansionAndAWorkingList) {
    Go(Place("Library\\Rating\\5 stars"));
    TTestSample another;
    another.Name = QStringLiteral("Kick 2");
    another.Rating = 5;
    // Added after the list loaded, so only the reload brings the count from 1 to 2.
    AddSample(another);
    FForm->ReloadNavigator();
    EXPECT_EQ(Current(), Place("Library\\Rating\\5 stars"));
    // NodeIndex finds the tree index of a place; Library must stay expanded through the reload.
    EXPECT_TRUE(FForm->FolderTree()->Tree()->isExpanded(NodeIndex(*FForm->FolderTree(), Place("Library"))));
    EXPECT_EQ(FForm->SampleList()->Count(), 2);
    Q_EMIT FForm->SampleList()->List()->header()->sectionClicked(scName); // the old filters are gone
    // The click re-sorts the list and the count stays 2.
    EXPECT_EQ(FForm->SampleList()->Count(), 2);
}

} // namespace

// A deep path keeps its end, the current place, and gives up its start to "…",
// which leads to the last place left out.
TEST(PathBar, TheStartGivesWayAndTheCurrentPlaceStays) {
    // Ten steps, far too long to fit the narrow widths below.
    const TNavigatorPlace place = Place("Library\\Locations\\/\\home\\ana\\Samples\\Vendor Packs\\Deep House "
                                        "Essentials Vol 3\\Drums\\Kicks");
    const qsizetype steps = place.Steps().size();
    const QFontMetrics metrics(QApplication::font());
    // At 5000 pixels every step fits: one link per step and no ellipsis.
    const QString wide = PathBarMarkup(place, metrics, 5000, QStringLiteral("#000000"));
    EXPECT_EQ(wide.count(QStringLiteral("<a ")), steps);
    EXPECT_FALSE(wide.contains(QStringLiteral("\u2026")));

    // The width of the last two steps with the ellipsis, plus 40 pixels, leaves room for nothing
    // more.
    const int narrow = metrics.horizontalAdvance(QStringLiteral("… > Drums > Kicks")) + 40;
    const QString cut = PathBarMarkup(place, metrics, narrow, QStringLiteral("#000000"));
    EXPECT_TRUE(cut.contains(QStringLiteral(">Kicks</a>")));
    EXPECT_FALSE(cut.contains(QStringLiteral(">Library</a>")));
    // The ellipsis link leads to the deepest place left out: with 10 steps, Leading(8) ends at
    // "Deep House Essentials Vol 3".
    EXPECT_EQ(LinkTargets(cut).first(), place.Leading(steps - 2).StoredText()) << cut.toStdString();
    // A current place wider than the bar (a mini window) is cut at its end and still leads there.
    const TNavigatorPlace longName =
        TNavigatorPlace::Library().Child(QStringLiteral("Analog Drum Machines Vol 3 Velocity"));
    // The bar is only as wide as "Analog Drum", narrower than the one caption.
    const QString mini =
        PathBarMarkup(longName, metrics, metrics.horizontalAdvance(QStringLiteral("Analog Drum")),
                      QStringLiteral("#000000"));
    EXPECT_EQ(LinkTargets(mini).last(), longName.StoredText());
    // The last link's text must start with "Anal" and end in an ellipsis right before the closing
    // tag at the end of the markup.
    EXPECT_TRUE(mini.contains(QRegularExpression(QStringLiteral(">Anal[^<]*\u2026</a>$"))))
        << mini.toStdString();
}

// Each step's link leads to its own place, whatever the captions hold.
TEST(PathBar, EachLinkLeadsToItsStepWhateverTheCaptions) {
    // The captions hold backslashes, quotes, a tag and an entity, so the targets must carry them
    // through the markup intact.
    const TNavigatorPlace place({QStringLiteral("Library"), QStringLiteral("Tags"),
                                 QStringLiteral("AC\\DC \"live\" <b>&amp;"), QStringLiteral("it's\\")});
    const QString markup =
        PathBarMarkup(place, QFontMetrics(QApplication::font()), 5000, QStringLiteral("#000000"));
    QStringList expected;
    // Leading(end) for each end from 1 to the step count gives the expected targets in order.
    for (qsizetype end = 1; end <= place.Steps().size(); ++end)
        expected.append(place.Leading(end).StoredText());
    EXPECT_EQ(LinkTargets(markup), expected);
}

// In a window 1,400 pixels wide, as first started, the list's columns up to
// Rating and Comment fit beside the navigator.
TEST_F(MainFormTest, TheDefaultColumnsFitA1400PixelWindow) {
    FForm->resize(1400, 860);
    FForm->show();
    Go(TNavigatorPlace::FromStoredText(QStringLiteral("Library\\Rating\\5 stars")));
    // The short wait lets layout and column sizing settle before the widths are measured.
    QTest::qWait(50);
    const TSampleTreeView* list = FForm->SampleList()->List();
    const QHeaderView* header = list->header();
    const int view = list->viewport()->width();
    // A section's right edge in viewport coordinates is its position plus its size.
    const int ratingEnd = header->sectionViewportPosition(scRating) + header->sectionSize(scRating);
    const int commentEnd = header->sectionViewportPosition(scComment) + header->sectionSize(scComment);
    EXPECT_LE(ratingEnd, view);
    EXPECT_LE(commentEnd, view);
}
