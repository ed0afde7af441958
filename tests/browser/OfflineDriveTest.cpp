// Samples on a drive that is unplugged while the window is open: greyed in the
// list and the navigator, "Drive not connected" in the status line, back to
// normal once the drive is plugged in again, the preview panel saying so too, with the selection kept
// throughout.
#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "core/AppSettings.h"
#include "core/MountTable.h"
#include "db/FileSystemTable.h"
#include "db/SampleDB.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/SamplePreviewer.h"
#include "preview/ui/WaveformFrame.h"
#include "support/ScratchDrive.h"

#include <QTest>

namespace {

// Puts Kick and Snare in a Kits folder on a scratch drive that can be plugged and unplugged, and
// Hat in a local folder, then builds the form over them.
class OfflineDriveTest : public TBrowseTest {
protected:
    void SetUp() override {
        TBrowseTest::SetUp();
        FDrive = std::make_unique<TScratchDrive>(FDir.filePath(QStringLiteral("store")),
                                                 FDir.filePath(QStringLiteral("usb")));
        // Where no scratch drive can be made, the test is skipped with the drive's reason instead
        // of failing.
        if (!FDrive->Usable())
            GTEST_SKIP() << FDrive->Why().toStdString();
        ASSERT_TRUE(FDrive->Connect());
        // FKits ends with "/" and lies under the drive's mount point.
        FKits = FDrive->MountPoint() + QStringLiteral("Kits/");
        for (const char* name : {"Kick", "Snare"})
            AddNamed(QLatin1String(name), FKits);
        AddNamed(QStringLiteral("Hat"), FDir.filePath(QStringLiteral("local/")));
        // Records the file systems that hold the Kits folder, taken from the current mounts.
        TFileSystemTable(*DM->DB).Record(FileSystemsOf(CurrentMounts(), {FKits}));
        DM->AppSettings->SetFirstScanCompleted(true);
        FForm = std::make_unique<TMainForm>(DM->BrowserContext());
    }
    // The form goes first, then the drive, then the base fixture.
    void TearDown() override {
        FForm.reset();
        FDrive.reset();
        TBrowseTest::TearDown();
    }
    void AddNamed(const QString& name, const QString& folder) {
        TTestSample sample;
        sample.Name = name;
        sample.Path = folder;
        AddSample(sample);
    }
    // A row counts as greyed when its name cell has any foreground value; names are sorted so the
    // order does not matter.
    QStringList GreyedRows() const {
        const QAbstractItemModel* model = FForm->SampleList()->List()->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, scName).data(Qt::ForegroundRole).isValid())
                names.append(model->index(row, scName).data().toString());
        names.sort();
        return names;
    }
    bool KitsNodeGreyed() const {
        QStringList steps{QStringLiteral("Library"), QStringLiteral("Locations"), QStringLiteral("/")};
        // The node's steps are Library, Locations and "/", then the Kits path split at "/" with
        // empty parts dropped.
        steps += FKits.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return NodeIndex(*FForm->FolderTree(), TNavigatorPlace(steps)).data(Qt::ForegroundRole).isValid();
    }
    QList<qint64> Selected() const {
        QList<qint64> ids;
        for (const QModelIndex& index : FForm->SampleList()->List()->selectionModel()->selectedRows())
            ids.append(index.data(Qt::UserRole + 1).toLongLong());
        return ids;
    }

    std::unique_ptr<TScratchDrive> FDrive;
    QString FKits;
    std::unique_ptr<TMainForm> FForm;
};

} // namespace

TEST_F(OfflineDriveTest, AnUnpluggedDriveGreysItsSamplesUntilItIsBack) {
    QTreeView* list = FForm->SampleList()->List();
    const int kick = list->model()
                         ->match(list->model()->index(0, scName), Qt::DisplayRole, QStringLiteral("Kick"))
                         .front()
                         .row();
    // Kick becomes both the current row and the only selected one, and FocusedSample later plays
    // it.
    list->setCurrentIndex(list->model()->index(kick, scName));
    list->selectionModel()->select(list->model()->index(kick, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QList<qint64> selected = Selected();
    EXPECT_TRUE(GreyedRows().isEmpty());
    EXPECT_FALSE(KitsNodeGreyed());

    ASSERT_TRUE(FDrive->Disconnect());
    // Unplugging is noticed asynchronously, so the check is retried for up to 2000 ms; Hat, on the
    // local folder, stays normal.
    QTRY_COMPARE_WITH_TIMEOUT(GreyedRows(), (QStringList{QStringLiteral("Kick"), QStringLiteral("Snare")}),
                              2000);
    EXPECT_TRUE(KitsNodeGreyed());
    FForm->UpdateStatusBar();
    EXPECT_TRUE(FForm->StatusText().endsWith(QStringLiteral("Drive not connected")))
        << FForm->StatusText().toStdString();
    EXPECT_EQ(Selected(), selected);
    // The preview panel says so too, and playing the sample plays nothing (no box either).
    const TWaveformFrame* waveform = FForm->SamplePreview()->WaveformFrame();
    EXPECT_TRUE(waveform->ShowsUnavailable());
    // The offline sample is played and the engine must not be playing afterwards.
    FForm->Previewer().PlaySample(*FForm->SampleList()->FocusedSample());
    EXPECT_FALSE(DM->Audio->IsPlaying());

    ASSERT_TRUE(FDrive->Connect());
    QTRY_VERIFY_WITH_TIMEOUT(GreyedRows().isEmpty(), 2000);
    EXPECT_FALSE(KitsNodeGreyed());
    EXPECT_FALSE(waveform->ShowsUnavailable());
    EXPECT_EQ(Selected(), selected);
    // All three rows are still listed after the drive comes back.
    EXPECT_EQ(list->model()->rowCount(), 3); // nothing lost
}
