/*
 * Tests the duplicates window as the main window's Find Duplicates command opens it, on a library
 * built by the analysed-library fixture. FindDuplicates triggers the command, finds the
 * TDuplicatesForm among the main window's children, and waits for SearchEnded while a search is
 * running. KeepInTree changes the kept file through the tree's model, as a click on a keep box
 * would. One test removes the other copies and checks the files on disk, the trash, the
 * annotations moved to the kept sample and the main list. The other cancels a search held back by
 * a second writer, then runs the search again to its end.
 */
#include "AnalysedLibrary.h"

#include "app/DataModule.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "core/AppSettings.h"
#include "db/GroupTable.h"
#include "db/SampleDB.h"
#include "db/SqliteConnection.h"
#include "db/TagTable.h"
#include "duplicates/ui/DuplicatesForm.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

namespace {

class DuplicatesFormTest : public TAnalysedLibraryTest {
protected:
    // The main window, and the duplicates window found as its child, are destroyed before the base
    // fixture tears down the library they read.
    void TearDown() override {
        FForm.reset();
        TAnalysedLibraryTest::TearDown();
    }

    // Opens the window from the Tools menu's command and waits for its search.
    TDuplicatesForm* FindDuplicates() {
        DM->AppSettings->SetFirstScanCompleted(true);
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
        FForm->Action(QStringLiteral("actFindDuplicates"))->trigger();
        auto* form = FForm->findChild<TDuplicatesForm*>();
        // A search that has already ended needs no wait. The wait's result is not checked here, so
        // callers assert on Searching themselves.
        if (form && form->Searching()) {
            QSignalSpy ended(form, &TDuplicatesForm::SearchEnded);
            ended.wait(60000);
        }
        return form;
    }

    // Checks the keep box of the first group's file at path, as a click does.
    static void KeepInTree(TDuplicatesForm& form, const QString& path) {
        // Only the first group, at row 0, is searched. A file row is matched by its tooltip, which
        // holds the path, and a path not in the group leaves the keep as it was.
        QAbstractItemModel* model = form.Tree()->model();
        const QModelIndex group = model->index(0, 0);
        for (int i = 0; i < model->rowCount(group); ++i)
            if (model->index(i, 0, group).data(Qt::ToolTipRole).toString() == path)
                model->setData(model->index(i, 0, group), Qt::Checked, Qt::CheckStateRole);
    }

    std::unique_ptr<TMainForm> FForm;
};

TEST_F(DuplicatesFormTest, RemovingTheOthersKeepsTheChosenFileWithEveryonesAnnotations) {
    using SoundFixtures::Hit;
    TSamplesDatabase& db = *DM->DB;
    // The same sound is stored three times: a wav in kit, a wav in copies rated 4, and a flac in
    // copies. The tom has different settings and is not expected in any group, so GroupCount is 1.
    const std::vector<float> snare = Hit({});
    const SampleId kept = AddAnalysed(QStringLiteral("kit"), QStringLiteral("Snare"), snare);
    const SampleId copy =
        AddAnalysed(QStringLiteral("copies"), QStringLiteral("Snare"), snare, QStringLiteral("wav"), 4);
    const SampleId flac =
        AddAnalysed(QStringLiteral("copies"), QStringLiteral("Snare"), snare, QStringLiteral("flac"));
    AddAnalysed(QStringLiteral("kit"), QStringLiteral("Tom"), Hit({110, 0.8, 7, 0.3, 60, 13, 0.6}));
    // The annotations go on the copies, not on the kit file: a tag on the flac and a group on the
    // wav copy. Keeping the kit file must therefore carry them over.
    const TagId punchy =
        db.Tags().Add(db.Tags().AddCategory(QStringLiteral("Style")), QStringLiteral("Punchy"));
    db.Tags().AddSampleTag(flac, punchy);
    const GroupId favourites = db.Groups().Add(QStringLiteral("Favourites"));
    db.Groups().AddSample(favourites, copy);
    const QString keptPath = FolderPath(QStringLiteral("kit")) + QStringLiteral("/Snare.wav");

    TDuplicatesForm* form = FindDuplicates();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->Searching());
    ASSERT_EQ(form->GroupCount(), 1);
    std::vector<TDuplicateRow> rows = form->GroupRows(0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].Sample, kept); // the suggestion is one the user gave something to
    // Once the keep is moved, the kept file is listed first in the group's rows.
    KeepInTree(*form, keptPath);
    rows = form->GroupRows(0);
    ASSERT_EQ(rows[0].Sample, kept);
    // The wav copy relates to the kept file as a byte copy, while the flac only shares the audio.
    // Each row shows its own format, tags, groups and rating.
    for (const TDuplicateRow& row : rows)
        if (row.Sample == flac) {
            EXPECT_EQ(row.Relation, TDuplicateRelation::SameAudio);
            EXPECT_EQ(row.Tags, QStringList({"Punchy"}));
            EXPECT_EQ(row.Format, QStringLiteral("FLAC"));
        } else if (row.Sample == copy) {
            EXPECT_EQ(row.Relation, TDuplicateRelation::Byte);
            EXPECT_EQ(row.Groups, QStringList({"Favourites"}));
            EXPECT_EQ(row.Rating, 4);
        }

    // The recorder answers yes to the confirmation, so the removal goes ahead. The report box
    // comes after it.
    const TMessageBoxRecorder boxes({true});
    form->RemoveOthersInGroup(0);
    ASSERT_EQ(boxes.Boxes().size(), 2); // the question, then what went where
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::YesNoDefaultNo);
    EXPECT_TRUE(boxes.Boxes()[1].Text.startsWith(QStringLiteral("2 files were moved to the Trash.")))
        << boxes.Boxes()[1].Text.toStdString();
    EXPECT_EQ(form->GroupCount(), 0);

    EXPECT_TRUE(QFile::exists(keptPath));
    EXPECT_FALSE(QDir(FolderPath(QStringLiteral("copies"))).exists(QStringLiteral("Snare.wav")));
    EXPECT_FALSE(QDir(FolderPath(QStringLiteral("copies"))).exists(QStringLiteral("Snare.flac")));
    // The two removed files are looked for under Trash/files in the test directory, and the file
    // names are printed if the count is wrong.
    const QStringList trashed = QDir(FDir.filePath(QStringLiteral("Trash/files"))).entryList(QDir::Files);
    EXPECT_EQ(trashed.size(), 2) << trashed.join(QLatin1Char(' ')).toStdString();
    // The sample cache is cleared so that Data reads the carried-over rating from the database
    // rather than from an entry cached before the removal.
    db.Samples().ClearCacheFor(kept);
    EXPECT_EQ(db.Samples().Data(kept)->Rating, 4);
    EXPECT_EQ(db.Tags().OfSample(kept), QList<TagId>({punchy}));
    EXPECT_EQ(db.Groups().OfSample(kept), QList<GroupId>({favourites}));
    // Two samples remain: the kept snare and the tom.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")), 2);
    EXPECT_EQ(FForm->SampleList()->Count(), 2); // the main window's list follows
}

// Cancelled while it runs, the search ends in a window that says so, with its
// button back to Close, and a search run again goes to the end.
TEST_F(DuplicatesFormTest, ACancelledSearchEndsInACleanStoppedState) {
    using SoundFixtures::Hit;
    const std::vector<float> snare = Hit({});
    AddAnalysed(QStringLiteral("kit"), QStringLiteral("Snare"), snare);
    // The second copy is the snare at half its level. A full rerun must still put it in one group
    // with the original.
    AddAnalysed(QStringLiteral("copies"), QStringLiteral("Snare"), SoundFixtures::Scaled(snare, 0.5f));
    DM->AppSettings->SetFirstScanCompleted(true);
    FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    TDuplicatesForm* form = nullptr;
    std::unique_ptr<QSignalSpy> ended;
    {
        // Another writer holds the library until Cancel was clicked: the search
        // waits for it to keep what it learnt, so it cannot end before the click.
        TSqliteConnection writer;
        writer.SetDatabaseName(DM->DB->DatabaseName());
        writer.Open();
        writer.Execute("BEGIN IMMEDIATE");
        FForm->Action(QStringLiteral("actFindDuplicates"))->trigger();
        form = FForm->findChild<TDuplicatesForm*>();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Searching());
        ended = std::make_unique<QSignalSpy>(form, &TDuplicatesForm::SearchEnded);
        // While a search runs, btnClose serves as Cancel. Its caption going back to "&Close" is
        // checked below.
        form->findChild<QPushButton*>(QStringLiteral("btnClose"))->click(); // Cancel
        // ROLLBACK ends the other writer's transaction without writing anything, which releases
        // the lock the search was waiting on.
        writer.Execute("ROLLBACK");
    }
    // The spy was created before the click, so a SearchEnded emitted as soon as the lock is
    // released is not missed.
    ASSERT_TRUE(ended->wait(60000));

    EXPECT_FALSE(form->Searching());
    const auto* status = form->findChild<QLabel*>(QStringLiteral("lblStatus"));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Stopped before the end.")))
        << status->text().toStdString();
    const auto* close = form->findChild<QPushButton*>(QStringLiteral("btnClose"));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));

    form->Start(); // searched again to the end, the copies are found
    // Start may finish before it returns, so the wait is only made while a search is still
    // running.
    if (form->Searching()) {
        ASSERT_TRUE(QSignalSpy(form, &TDuplicatesForm::SearchEnded).wait(60000));
    }
    EXPECT_EQ(form->GroupCount(), 1);
    // The status label fetched before the rerun is read again. It no longer reports a stop.
    EXPECT_FALSE(status->text().startsWith(QStringLiteral("Stopped"))) << status->text().toStdString();
}

} // namespace
