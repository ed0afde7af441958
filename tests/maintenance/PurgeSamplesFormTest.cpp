/*
 * Drives the purge wizard dialog page by page and checks its titles, labels, listed rows, button
 * states and the library contents left behind. The fixture builds a library folder holding one
 * sample whose file exists and one whose file does not, plus a sample in a folder outside the
 * library. The present sample carries a rating, comment and group, so a purge must spare them.
 * TMessageBoxRecorder records each message box and answers questions from the list it is given, in
 * order. NextAndWait starts the search and polls Searching() until it ends; parameterized suites
 * cover the wizard's doubt questions and samples carrying the user's annotations.
 */
#include "maintenance/ui/PurgeSamplesForm.h"
#include "core/MountTable.h"
#include "db/FileSystemTable.h"
#include "db/Transaction.h"
#include "maintenance/MaintenanceFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/ScratchDrive.h"
#include "support/Shouting.h"

#include <QAbstractItemModelTester>
#include <QDir>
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
        // The third argument of AddFileSample decides whether the file is written to disk, so
        // FKept is present, FGone is a missing file and FOutside lies under Elsewhere, outside
        // FLibrary.
        FKept = AddFileSample(FLibrary + QStringLiteral("Kicks/"), QStringLiteral("Kick"), true);
        FGone = AddFileSample(FLibrary + QStringLiteral("Kicks/"), QStringLiteral("Kick old"), false);
        FOutside = AddFileSample(Folder(QStringLiteral("Elsewhere")), QStringLiteral("Pad"), true);
        // Giving FKept a rating, comment and group makes every snapshot comparison check that a
        // purge leaves the annotations of surviving samples untouched.
        FDB.Samples().UpdateRatingAndComment(SampleId(FKept), 5, QStringLiteral("the one"));
        FDB.Groups().AddSample(GroupId(FDB.Groups().Add(QStringLiteral("Set"))), SampleId(FKept));
    }
    // Presses Next and waits for the search that it starts to end.
    static void NextAndWait(TPurgeSamplesForm& form) {
        form.btnNext->click();
        // The 30-second bound turns a search that never ends into a failed expectation instead of
        // a hung test run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Searching(); }, 30000));
    }
    // Each row reads "name | folder | reason", joined from the first three columns, so whole rows
    // can be compared against single strings.
    static QStringList ListedRows(const TPurgeSamplesForm& form) {
        QStringList rows;
        const QAbstractItemModel* model = form.lvMissingSamples->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString() + QLatin1String(" | ") +
                        model->index(row, 1).data().toString() + QLatin1String(" | ") +
                        model->index(row, 2).data().toString());
        return rows;
    }
    // Finish alone is what the completion and nothing-to-do pages are expected to show.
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
    // The first question is answered No and the second Yes; each Next on the results page asks
    // once, so the first click declines and the second purges.
    TMessageBoxRecorder boxes({false, true});
    TPurgeSamplesForm form(FDB, {FLibrary});
    // The tester checks the results model's consistency through every change the test causes.
    QAbstractItemModelTester tester(form.lvMissingSamples->model());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Purge Obsolete Samples"));
    EXPECT_EQ(form.property("HelpKeyword").toString(), QStringLiteral("PurgeObsoleteSamples"));
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsWelcome);
    // The placeholder must already be replaced in the welcome text.
    EXPECT_FALSE(form.lblWelcomeDescription->text().contains(QStringLiteral("%AppTitle%")));
    EXPECT_TRUE(form.btnNext->isVisible() && form.btnCancel->isVisible() && !form.btnFinish->isVisible());

    NextAndWait(form);
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsResults);
    EXPECT_EQ(form.pbProgress->value(), 100);
    EXPECT_EQ(form.lblMissingSamples->text(), QStringLiteral("2 obsolete samples found"));
    // Rows come in folder order, so the Elsewhere sample precedes the one under Samples/Kicks; the
    // present Kick is not listed.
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
    EXPECT_EQ(form.lblPurgeSummary->text(), QStringLiteral("2 samples removed from the library."));
    EXPECT_TRUE(OnlyFinishShown(form));
    // Only the two listed samples vanish; the Elsewhere folder row goes with its last sample,
    // while Kicks stays because FKept still lives there.
    EXPECT_EQ(LibrarySnapshot(), WithoutSamples(before, {FGone, FOutside}));
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM Path")),
              QStringList{FLibrary + QStringLiteral("Kicks/")});
    form.btnFinish->click();
    // Finish closes the dialog as accepted.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(PurgeSamplesFormTest, OneObsoleteSampleIsCountedInTheSingular) {
    // Scanning Elsewhere too makes Pad part of the library, leaving Kick old as the only obsolete
    // sample, which the label counts in the singular.
    TPurgeSamplesForm form(FDB, {FLibrary, Folder(QStringLiteral("Elsewhere"))});
    form.show();
    NextAndWait(form);
    EXPECT_EQ(form.lblMissingSamples->text(), QStringLiteral("1 obsolete sample found"));
}

// The warnings on every page are written as sentences, not shouted.
TEST_F(PurgeSamplesFormTest, NoPageShoutsItsWarnings) {
    TPurgeSamplesForm form(FDB, {FLibrary});
    // Next moves past the welcome page so the results page is filled before its words are checked.
    NextAndWait(form);
    EXPECT_EQ(ShoutedWords(form), QStringList());
}

TEST_F(PurgeSamplesFormTest, AConsistentLibraryEndsOnNothingToDoWithFinishOnly) {
    // With the missing sample deleted and Elsewhere scanned, nothing is obsolete, so the search
    // ends on the nothing-to-do page.
    FDB.Samples().CascadeDelete(SampleId(FGone));
    TPurgeSamplesForm form(FDB, {FLibrary, Folder(QStringLiteral("Elsewhere"))});
    form.show();
    NextAndWait(form);
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsNothingToDo);
    EXPECT_TRUE(OnlyFinishShown(form));
}

TEST_F(PurgeSamplesFormTest, AnUnpluggedScanFolderStopsTheWizardBeforeTheSearch) {
    // Folder only builds the path and the folder is never created, so this scan folder is absent.
    const QString unplugged = Folder(QStringLiteral("USB Drive"));
    const QStringList before = LibrarySnapshot();
    // No answers are queued: the expected error box asks nothing.
    TMessageBoxRecorder boxes;
    TPurgeSamplesForm form(FDB, {FLibrary, unplugged});
    form.show();
    form.btnNext->click();
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[0].Text.contains(QStringLiteral("(%1) does not exist").arg(unplugged)));
    EXPECT_FALSE(form.Searching());
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsWelcome);
    // After the error Next stays disabled and Cancel remains the way out.
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    EXPECT_EQ(LibrarySnapshot(), before);
}

// A scan folder on a drive the library knows, unplugged: the wizard searches the
// other folders and leaves the drive's samples out, saying how many.
TEST_F(PurgeSamplesFormTest, AScanFolderOnADriveNotConnectedIsLeftOutOfTheSearch) {
    TScratchDrive drive(FilePath(QStringLiteral("store")), FilePath(QStringLiteral("usb")));
    // Where the scratch drive cannot be used the test is skipped, reporting Why().
    if (!drive.Usable())
        GTEST_SKIP() << drive.Why().toStdString();
    ASSERT_TRUE(drive.Connect());
    const QString onDrive = drive.MountPoint() + QStringLiteral("Samples/");
    AddFileSample(onDrive, QStringLiteral("Loop A"), true);
    AddFileSample(onDrive, QStringLiteral("Loop B"), true);
    // The drive's file system is recorded while it is connected, so after Disconnect the library
    // can tell the loops belong to an absent drive rather than to deleted files.
    TFileSystemTable(FDB).Record(FileSystemsOf(CurrentMounts(), {onDrive}));
    ASSERT_TRUE(drive.Disconnect());

    TMessageBoxRecorder boxes;
    TPurgeSamplesForm form(FDB, {FLibrary, onDrive});
    form.show();
    NextAndWait(form);
    // Unlike the unknown missing folder above, a recorded drive that is absent raises neither an
    // error nor a question.
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    // Kick old and Pad make the 2 obsolete samples; Loop A and Loop B are the 2 left out.
    EXPECT_EQ(
        form.lblMissingSamples->text(),
        QStringLiteral("2 obsolete samples found (2 samples on drives that are not connected left out)"));
    for (const QString& row : ListedRows(form))
        EXPECT_FALSE(row.contains(QStringLiteral("Loop"))) << row.toStdString();
}

// A scan folder whose samples are all missing is most likely an unmounted drive
// (its empty mount point passes for the folder), and a library mostly outside the
// scan folders most likely one whose folders were never recorded: the wizard asks
// and lists those samples only when the user confirms.
struct TDoubtCase {
    // Used as the test's name and by PrintTo.
    const char* Name;
    bool Unplugged; // otherwise most samples lie outside the scan folders
    // The single answer given to the question.
    bool Confirmed;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TDoubtCase& c, std::ostream* os) {
    *os << c.Name;
}

class PurgeDoubtTest : public PurgeSamplesFormTest, public ::testing::WithParamInterface<TDoubtCase> {};

TEST_P(PurgeDoubtTest, AsksInPlainWordsAndListsTheSamplesOnlyWhenConfirmed) {
    const TDoubtCase& c = GetParam();
    // MakeFolder creates the folder, so the scan folder exists yet holds none of its samples'
    // files, as an empty mount point would.
    const QString drive = MakeFolder(QStringLiteral("Drive")); // an empty mount point
    QStringList doubted;
    for (const QString& name :
         {QStringLiteral("Loop 1"), QStringLiteral("Loop 2"), QStringLiteral("Loop 3")}) {
        // Unplugged: three missing loops under the drive folder; otherwise three present loops in
        // Elsewhere, outside both scan folders. With Kick, Kick old and Pad that gives the "4 of
        // the 6" in the question: the three loops plus Pad.
        AddFileSample(c.Unplugged ? drive + QStringLiteral("Loops/") : Folder(QStringLiteral("Elsewhere")),
                      name, !c.Unplugged);
        doubted.append(name + QStringLiteral(".wav"));
    }
    // When outside samples are the doubt, Pad is one of them and is listed only on Yes.
    if (!c.Unplugged)
        doubted.append(QStringLiteral("Pad.wav"));
    const QString question = c.Unplugged ? QStringLiteral("All 3 samples under %1 are missing. Is the drive "
                                                          "connected?")
                                               .arg(QDir::cleanPath(drive))
                                         : QStringLiteral("4 of the 6 samples in the library lie outside the "
                                                          "folders to scan");
    // The only question is answered as the case says.
    TMessageBoxRecorder boxes({c.Confirmed});
    TPurgeSamplesForm form(FDB, {FLibrary, drive});
    form.show();
    NextAndWait(form);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::YesNoDefaultNo);
    EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(question)) << boxes.Boxes()[0].Text.toStdString();
    QStringList listed;
    for (const QString& row : ListedRows(form))
        listed.append(row.section(QStringLiteral(" | "), 0, 0));
    // Kick old is a plain missing file and always listed; in the unplugged case Pad is the only
    // outside sample of six, raises no doubt and is listed too.
    QStringList expected{QStringLiteral("Kick old.wav")};
    if (c.Unplugged)
        expected.append(QStringLiteral("Pad.wav"));
    if (c.Confirmed)
        expected += doubted;
    // Both lists are sorted so only membership is compared, not row order.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PurgeDoubtTest,
                         ::testing::Values(TDoubtCase{"UnpluggedDriveKept", true, false},
                                           TDoubtCase{"UnpluggedDriveConfirmed", true, true},
                                           TDoubtCase{"MostlyOutsideKept", false, false},
                                           TDoubtCase{"MostlyOutsideConfirmed", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Samples that carry a rating, comment, tag or group are removed only after a
// question that names them, and the last page names those that went.
class PurgeAnnotatedTest : public PurgeSamplesFormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PurgeAnnotatedTest, SamplesWithTheUsersWorkAreNamedAskedAboutAndReported) {
    const bool removeThem = GetParam();
    // Kick old gets rating 0 and a comment, so the comment alone marks it as carrying the user's
    // work.
    FDB.Samples().UpdateRatingAndComment(SampleId(FGone), 0, QStringLiteral("my favourite"));
    const QString gonePath = FLibrary + QStringLiteral("Kicks/");
    const QStringList before = LibrarySnapshot();
    // Yes confirms the purge; the second answer decides whether the annotated Kick old goes too.
    TMessageBoxRecorder boxes({true, removeThem});
    TPurgeSamplesForm form(FDB, {FLibrary});
    form.show();
    NextAndWait(form);
    form.btnNext->click();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[1].Text,
              QStringLiteral("1 of these samples carries ratings, comments, tags or groups, which are lost "
                             "with them:\r\n\r\nKick old.wav (in %1)\r\n\r\nRemove these as well? Answer "
                             "No to remove only the others.")
                  .arg(gonePath));
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsComplete);
    EXPECT_EQ(form.lblPurgeSummary->text(),
              removeThem
                  ? QStringLiteral("2 samples removed from the library. These carried ratings, comments, "
                                   "tags or groups:\r\n\r\nKick old.wav (in %1)")
                        .arg(gonePath)
                  : QStringLiteral("1 sample removed from the library.\r\n\r\n1 sample with ratings, "
                                   "comments, tags or groups kept."));
    // Either way Pad goes; Kick old goes only when the second answer is Yes.
    EXPECT_EQ(LibrarySnapshot(),
              WithoutSamples(before, removeThem ? QList<qint64>{FOutside, FGone} : QList<qint64>{FOutside}));
}

INSTANTIATE_TEST_SUITE_P(Answers, PurgeAnnotatedTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Removed" : "Kept"); });

TEST_F(PurgeSamplesFormTest, CancelDuringTheSearchClosesTheWizardWithoutDeleting) {
    // One transaction around the 50000 inserts keeps setup quick, and that many rows make the
    // search span many slices.
    TTransaction transaction(FDB);
    for (int i = 0; i < 50000; ++i)
        AddFileSample(FLibrary + QStringLiteral("Many/"), QStringLiteral("Gone %1").arg(i), false);
    transaction.Commit();
    const QStringList before = LibrarySnapshot();
    bool wasSearching = false;
    int progress = -1;
    // The callback works on the form Execute shows: it starts the search, reads Searching() and
    // the progress after a short wait, then cancels mid-search.
    WhenShown<TPurgeSamplesForm>([&](TPurgeSamplesForm& form) {
        form.btnNext->click();
        wasSearching = form.Searching();
        QTest::qWait(1); // one slice at least
        progress = form.pbProgress->value();
        form.btnCancel->click();
    });
    // Execute returns false when the wizard is cancelled.
    EXPECT_FALSE(TPurgeSamplesForm::Execute(FDB, {FLibrary}));
    EXPECT_TRUE(wasSearching);
    EXPECT_LT(progress, 100);
    EXPECT_EQ(LibrarySnapshot(), before);
}

TEST_F(PurgeSamplesFormTest, ADatabaseFailureShowsTheErrorKeepsWhatWasDeletedAndStaysOnTheResults) {
    // Snare lies in its own Snares folder, so it is the third row, after Pad and Kick old.
    const qint64 alsoGone =
        AddFileSample(FLibrary + QStringLiteral("Snares/"), QStringLiteral("Snare"), false);
    const QStringList before = LibrarySnapshot();
    FailDeletingSample(alsoGone); // listed after "Kick old"
    // Only the confirmation needs an answer; the error box that follows asks nothing.
    TMessageBoxRecorder boxes({true});
    TPurgeSamplesForm form(FDB, {FLibrary});
    form.show();
    NextAndWait(form);
    form.btnNext->click();
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[1].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[1].Text.contains(QStringLiteral("disk I/O error")));
    // The wizard stays on the results with Next enabled, the deletions made before the failure
    // (Pad and Kick old) are kept, and no transaction is left open.
    EXPECT_EQ(form.pgcWizard->currentWidget(), form.tsResults);
    EXPECT_TRUE(form.btnNext->isEnabled());
    EXPECT_EQ(LibrarySnapshot(), WithoutSamples(before, {FOutside, FGone}));
    EXPECT_FALSE(FDB.InTransaction());
}

} // namespace
