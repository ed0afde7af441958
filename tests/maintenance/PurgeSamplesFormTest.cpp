#include "maintenance/ui/PurgeSamplesForm.h"
#include "db/Transaction.h"
#include "maintenance/MaintenanceFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/Shouting.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

class PurgeSamplesFormTest : public TMaintenanceTest {
protected:
    void SetUp() override {
        TMaintenanceTest::SetUp();
        FLibrary = MakeFolder(QStringLiteral("Samples"));
        FKept = AddFileSample(FLibrary + QStringLiteral("Kicks/"), QStringLiteral("Kick"), true);
        FGone = AddFileSample(FLibrary + QStringLiteral("Kicks/"), QStringLiteral("Kick old"), false);
        FOutside = AddFileSample(Folder(QStringLiteral("Elsewhere")), QStringLiteral("Pad"), true);
        FDB.UpdateSampleRatingAndComment(FKept, 5, QStringLiteral("the one"));
        FDB.AddSampleToGroup(FKept, FDB.AddGroupToDatabase(QStringLiteral("Set")));
    }
    // Presses Next and waits for the search that it starts to end.
    static void NextAndWait(TPurgeSamplesForm& form) {
        form.btnNext->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Searching(); }, 30000));
    }
    static QStringList ListedRows(const TPurgeSamplesForm& form) {
        QStringList rows;
        const QAbstractItemModel* model = form.lvMissingSamples->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString() + QLatin1String(" | ") +
                        model->index(row, 1).data().toString() + QLatin1String(" | ") +
                        model->index(row, 2).data().toString());
        return rows;
    }
    static bool OnlyFinishShown(const TPurgeSamplesForm& form) {
        return form.btnFinish->isVisible() && !form.btnNext->isVisible() && !form.btnCancel->isVisible();
    }

    QString FLibrary;
    qint64 FKept = 0;
    qint64 FGone = 0;
    qint64 FOutside = 0;
};

TEST_F(PurgeSamplesFormTest, ListsTheObsoleteSamplesThenPurgesThemOnYesAndKeepsTheRestExactly) {
    const QStringList before = LibrarySnapshot();
    TMessageBoxRecorder boxes({false, true});
    TPurgeSamplesForm form(FDB, {FLibrary});
    QAbstractItemModelTester tester(form.lvMissingSamples->model());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Purge Obsolete Samples"));
    EXPECT_EQ(form.property("HelpKeyword").toString(), QStringLiteral("PurgeObsoleteSamples"));
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsWelcome);
    EXPECT_FALSE(form.lblWelcomeDescription->text().contains(QStringLiteral("%AppTitle%")));
    EXPECT_TRUE(form.btnNext->isVisible() && form.btnCancel->isVisible() && !form.btnFinish->isVisible());

    NextAndWait(form);
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsResults);
    EXPECT_EQ(form.pbProgress->value(), 100);
    EXPECT_EQ(form.lblMissingSamples->text(), QStringLiteral("2 obsolete samples found"));
    EXPECT_EQ(ListedRows(form),
              (QStringList{Folder(QStringLiteral("Elsewhere")).prepend(QStringLiteral("Pad.wav | ")) +
                               QStringLiteral(" | Outside library"),
                           QStringLiteral("Kick old.wav | ") + FLibrary +
                               QStringLiteral("Kicks/ | Missing file")}));

    form.btnNext->click(); // No: nothing happens
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsResults);
    EXPECT_EQ(LibrarySnapshot(), before);
    form.btnNext->click(); // Yes
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[1].Text,
              QStringLiteral("Are you sure you want to remove these samples from your library?"));
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsComplete);
    EXPECT_TRUE(OnlyFinishShown(form));
    EXPECT_EQ(LibrarySnapshot(), WithoutSamples(before, {FGone, FOutside}));
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM Path")),
              QStringList{FLibrary + QStringLiteral("Kicks/")});
    form.btnFinish->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(PurgeSamplesFormTest, OneObsoleteSampleIsCountedInTheSingular) {
    TPurgeSamplesForm form(FDB, {FLibrary, Folder(QStringLiteral("Elsewhere"))});
    form.show();
    NextAndWait(form);
    EXPECT_EQ(form.lblMissingSamples->text(), QStringLiteral("1 obsolete sample found"));
}

// The warnings on every page are written as sentences, not shouted.
TEST_F(PurgeSamplesFormTest, NoPageShoutsItsWarnings) {
    TPurgeSamplesForm form(FDB, {FLibrary});
    NextAndWait(form);
    EXPECT_EQ(ShoutedWords(form), QStringList());
}

TEST_F(PurgeSamplesFormTest, AConsistentLibraryEndsOnNothingToDoWithFinishOnly) {
    FDB.CascadeDeleteSample(FGone);
    TPurgeSamplesForm form(FDB, {FLibrary, Folder(QStringLiteral("Elsewhere"))});
    form.show();
    NextAndWait(form);
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsNothingToDo);
    EXPECT_TRUE(OnlyFinishShown(form));
}

TEST_F(PurgeSamplesFormTest, AnUnpluggedScanFolderStopsTheWizardBeforeTheSearch) {
    const QString unplugged = Folder(QStringLiteral("USB Drive"));
    const QStringList before = LibrarySnapshot();
    TMessageBoxRecorder boxes;
    TPurgeSamplesForm form(FDB, {FLibrary, unplugged});
    form.show();
    form.btnNext->click();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[0].Text.contains(QStringLiteral("(%1) does not exist").arg(unplugged)));
    EXPECT_FALSE(form.Searching());
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsWelcome);
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    EXPECT_EQ(LibrarySnapshot(), before);
}

TEST_F(PurgeSamplesFormTest, CancelDuringTheSearchClosesTheWizardWithoutDeleting) {
    TTransaction transaction(FDB);
    for (int i = 0; i < 50000; ++i)
        AddFileSample(FLibrary + QStringLiteral("Many/"), QStringLiteral("Gone %1").arg(i), false);
    transaction.Commit();
    const QStringList before = LibrarySnapshot();
    bool wasSearching = false;
    int progress = -1;
    WhenShown<TPurgeSamplesForm>([&](TPurgeSamplesForm& form) {
        form.btnNext->click();
        wasSearching = form.Searching();
        QTest::qWait(1); // one slice at least
        progress = form.pbProgress->value();
        form.btnCancel->click();
    });
    EXPECT_FALSE(TPurgeSamplesForm::Execute(FDB, {FLibrary}));
    EXPECT_TRUE(wasSearching);
    EXPECT_LT(progress, 100);
    EXPECT_EQ(LibrarySnapshot(), before);
}

TEST_F(PurgeSamplesFormTest, ADatabaseFailureShowsTheErrorKeepsWhatWasDeletedAndStaysOnTheResults) {
    const qint64 alsoGone =
        AddFileSample(FLibrary + QStringLiteral("Snares/"), QStringLiteral("Snare"), false);
    const QStringList before = LibrarySnapshot();
    FailDeletingSample(alsoGone); // listed after "Kick old"
    TMessageBoxRecorder boxes({true});
    TPurgeSamplesForm form(FDB, {FLibrary});
    form.show();
    NextAndWait(form);
    form.btnNext->click();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[1].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[1].Text.contains(QStringLiteral("disk I/O error")));
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsResults);
    EXPECT_TRUE(form.btnNext->isEnabled());
    EXPECT_EQ(LibrarySnapshot(), WithoutSamples(before, {FOutside, FGone}));
    EXPECT_FALSE(FDB.InTransaction());
}

} // namespace
