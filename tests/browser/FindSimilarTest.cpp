#include "AnalysedLibrary.h"

#include "analysis/AnalysisBytes.h"
#include "app/DataModule.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/FindSimilar.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "core/AppSettings.h"
#include "db/AnalysedSamples.h"
#include "db/SampleDB.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

class FindSimilarTest : public TAnalysedLibraryTest {
protected:
    void SetUp() override {
        TAnalysedLibraryTest::SetUp();
        using SoundFixtures::Hit;
        FSnare = AddAnalysed(QStringLiteral("kit"), QStringLiteral("Snare 03"), Hit({}));
        AddAnalysed(QStringLiteral("kit"), QStringLiteral("Snare 04"), Hit({.Seed = 2}));
        AddAnalysed(QStringLiteral("kit"), QStringLiteral("Tom"), Hit({110, 0.8, 7, 0.3, 60, 13, 0.6}));
        AddAnalysed(QStringLiteral("other"), QStringLiteral("Snare 05"), Hit({.ToneHz = 190, .Seed = 3}));
        FFresh = AddUnanalysed(QStringLiteral("other"), QStringLiteral("Fresh"), Hit({.Seed = 4}));
        DM->AppSettings->SetFirstScanCompleted(true);
        OpenWindow();
    }
    void TearDown() override {
        FForm.reset();
        TAnalysedLibraryTest::TearDown();
    }
    void OpenWindow() {
        FForm.reset();
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    }
    QAction* Action(const char* name) const { return FForm->Action(QLatin1String(name)); }
    QAction* Option(const char* name) const { return FForm->findChild<QAction*>(QLatin1String(name)); }
    TNavigatorPlace Current() const { return FForm->FolderTree()->SelectedPlace(); }
    TFindSimilar* Finder() const { return FForm->findChild<TFindSimilar*>(); }
    // The search as the user starts it, without waiting for the vectors to be read.
    void StartFindingSimilarTo(SampleId sample) {
        FForm->SampleList()->SelectByID(sample.Value());
        FForm->UpdateActions();
        ASSERT_TRUE(Action("actFindSimilar")->isEnabled());
        Action("actFindSimilar")->trigger();
    }
    void WaitForTheVectors() const {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Finder()->Reading(); }, 20000));
    }
    void FindSimilarTo(SampleId sample) {
        StartFindingSimilarTo(sample);
        WaitForTheVectors();
    }
    QStringList Listed() const {
        QStringList names = Shown();
        names.sort();
        return names;
    }
    // The list's names from its top down.
    QStringList Shown() const {
        const QAbstractItemModel* model = FForm->SampleList()->List()->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, scName).data().toString());
        return names;
    }
    // The other analysed samples' names by the distance of their stored feature
    // vectors from the sample's, nearest first.
    static QStringList NamesByDistanceFrom(SampleId sample) {
        const std::vector<TAnalysedSample> samples = AnalysedSamples(*DM->DB, AnalysisVersion);
        const auto from = std::find_if(samples.begin(), samples.end(),
                                       [&](const TAnalysedSample& s) { return s.Sample == sample; });
        const std::vector<float> origin = FeaturesFromBytes(from->Features);
        std::multimap<float, QString> byDistance;
        for (const TAnalysedSample& other : samples) {
            const std::vector<float> features = FeaturesFromBytes(other.Features);
            float sum = 0;
            for (size_t d = 0; d < features.size(); ++d)
                sum += (features[d] - origin[d]) * (features[d] - origin[d]);
            if (other.Sample != sample)
                byDistance.emplace(std::sqrt(sum), QFileInfo(other.Path).completeBaseName());
        }
        QStringList names;
        for (const auto& [distance, name] : byDistance)
            names.append(name);
        return names;
    }

    SampleId FSnare;
    SampleId FFresh;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(FindSimilarTest, ListsTheOtherAnalysedSamplesAsAPlaceTheHistoryAndTheNextStartFind) {
    EXPECT_TRUE(Option("mnuSimilarSameCategory")->isChecked()); // on until the user says otherwise
    Option("mnuSimilarSameCategory")->setChecked(false); // the generated hits need not share a category
    FindSimilarTo(FSnare);
    const TNavigatorPlace similar = TNavigatorPlace::Library().Child(QStringLiteral("Similar to Snare 03"));
    ASSERT_EQ(Current(), similar);
    EXPECT_EQ(Listed(), QStringList({"Snare 04", "Snare 05", "Tom"})); // never itself, never the unanalysed
    EXPECT_TRUE(FForm->PathBar()->text().contains(QStringLiteral("Similar to Snare 03")));

    // An option changed while the place is shown makes the place again with it.
    Option("mnuSimilarOtherFolders")->setChecked(true);
    EXPECT_EQ(Current(), similar);
    EXPECT_EQ(Listed(), QStringList({"Snare 05"}));

    Action("actNavigateBack")->trigger();
    EXPECT_EQ(Current(), TNavigatorPlace::Library());
    EXPECT_EQ(FForm->SampleList()->Count(), 5);
    Action("actNavigateForward")->trigger();
    EXPECT_EQ(Current(), similar);
    EXPECT_EQ(Listed(), QStringList({"Snare 05"}));

    OpenWindow(); // as the next start, or a bookmark, would open it
    EXPECT_TRUE(Option("mnuSimilarOtherFolders")->isChecked());
    FForm->FolderTree()->Select(similar);
    EXPECT_EQ(Current(), similar);
    EXPECT_EQ(Listed(), QStringList({"Snare 05"}));
}

// Whatever column the list was sorted by, the place lists the nearest first; a
// click on a column header sorts it by that column.
TEST_F(FindSimilarTest, ListsTheNearestFirstUntilAColumnIsChosen) {
    Option("mnuSimilarSameCategory")->setChecked(false);
    FForm->SampleList()->SetSortOrder(scName, true);
    FindSimilarTo(FSnare);
    const QStringList byDistance = NamesByDistanceFrom(FSnare);
    ASSERT_EQ(byDistance.size(), 3);
    QStringList byNameDescending = byDistance;
    std::sort(byNameDescending.rbegin(), byNameDescending.rend());
    ASSERT_NE(byDistance, byNameDescending) << "the fixture cannot tell the two orders apart";
    EXPECT_EQ(Shown(), byDistance);
    EXPECT_EQ(FForm->SampleList()->List()->header()->sortIndicatorSection(), -1);

    Q_EMIT FForm->SampleList()->List()->header()->sectionClicked(scName);
    EXPECT_EQ(Shown(), Listed());

    Action("actNavigateBack")->trigger();
    Action("actNavigateForward")->trigger(); // the place comes back nearest first
    EXPECT_EQ(Shown(), byDistance);
}

TEST_F(FindSimilarTest, ASampleNotAnalysedYetIsToldSoAndTheListStays) {
    const TMessageBoxRecorder boxes;
    FindSimilarTo(FFresh);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(boxes.Boxes()[0].Text.contains(QStringLiteral("\"Fresh\" has not been analysed yet")));
    EXPECT_EQ(Current(), TNavigatorPlace::Library());
    EXPECT_EQ(FForm->SampleList()->Count(), 5);
}

// The vectors are read on a worker; once analysis results come in, a search the
// vectors in hand can answer is answered at once, and one for a sample they lack
// waits for them to be read again.
TEST_F(FindSimilarTest, NewAnalysisResultsAreReadAgainWithoutHoldingUpWhatIsInHand) {
    Option("mnuSimilarSameCategory")->setChecked(false);
    StartFindingSimilarTo(FSnare);
    EXPECT_TRUE(Finder()->Reading());
    EXPECT_EQ(Current(), TNavigatorPlace::Library()); // nothing yet: the window went on
    WaitForTheVectors();
    EXPECT_EQ(Current(), TNavigatorPlace::Library().Child(QStringLiteral("Similar to Snare 03")));

    const SampleId late = AddAnalysed(QStringLiteral("other"), QStringLiteral("Late Snare"),
                                      SoundFixtures::Hit({.ToneHz = 185, .Seed = 5}));
    Finder()->VectorsOutOfDate();
    FForm->FolderTree()->Select(TNavigatorPlace::Library());
    StartFindingSimilarTo(FSnare);
    EXPECT_EQ(Current(), TNavigatorPlace::Library().Child(QStringLiteral("Similar to Snare 03")));
    EXPECT_EQ(Listed(), QStringList({"Snare 04", "Snare 05", "Tom"})); // from the vectors in hand
    WaitForTheVectors();

    FForm->FolderTree()->Select(TNavigatorPlace::Library());
    StartFindingSimilarTo(late);
    WaitForTheVectors();
    EXPECT_EQ(Current(), TNavigatorPlace::Library().Child(QStringLiteral("Similar to Late Snare")));
    EXPECT_EQ(Listed(), QStringList({"Snare 03", "Snare 04", "Snare 05", "Tom"}));
}

} // namespace
