/*
 * Tests the search and purge behind the wizard without its window. TObsoleteSampleSearch runs in
 * slices: each Continue call works for about the given budget and returns true once done, after
 * which Found lists obsolete samples, Percent reaches 100 and Offline counts samples on drives not
 * connected. PurgeDoubts reads a finished search, and PurgeSamples deletes samples by ID together
 * with what is attached to them and folders left empty. A listing hook passed to the search lets
 * tests hold folder listings back to show that neither slices nor teardown wait on them.
 */
#include "core/MountTable.h"
#include "db/FileSystemTable.h"
#include "db/Transaction.h"
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/ObsoleteSampleSearch.h"
#include "maintenance/PurgeDoubts.h"
#include "maintenance/SamplePurge.h"
#include "support/ScratchDrive.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

class ObsoleteSearchTest : public TMaintenanceTest {
protected:
    // Runs slices of 5 ms until Continue reports the end, then expects progress at 100 before
    // returning what was found.
    QList<TObsoleteSample> Search(const QStringList& scanDirectories) {
        TObsoleteSampleSearch search(FDB, scanDirectories);
        while (!search.Continue(5ms)) {
        }
        EXPECT_EQ(search.Percent(), 100);
        return search.Found();
    }
    // One line per sample, "name reason", using the reason's display text.
    static QStringList Describe(const QList<TObsoleteSample>& found) {
        QStringList lines;
        for (const TObsoleteSample& sample : found)
            lines.append(sample.FileName + QLatin1Char(' ') + ObsoleteReasonText(sample.Reason));
        return lines;
    }
};

TEST_F(ObsoleteSearchTest, FindsMissingFilesAndSamplesOutsideTheScanDirectoriesInFolderOrder) {
    // Folder paths end in a separator, which kicks.chopped(1) below removes to pass a scan
    // directory without one.
    const QString kicks = Folder(QStringLiteral("s/Kicks"));
    const QString kicks2 = Folder(QStringLiteral("s/Kicks2"));
    AddFileSample(kicks, QStringLiteral("Kick B"), true);
    AddFileSample(kicks, QStringLiteral("Kick A"), false); // renamed on disk
    AddFileSample(kicks, QStringLiteral("kick c"), false); // only "Kick C" is there
    MakeFile(QStringLiteral("s/Kicks/Kick C.wav"));
    AddFileSample(kicks2, QStringLiteral("Kick Z"), true); // beside the scan directory, not in it
    AddFileSample(Folder(QStringLiteral("s/Gone")), QStringLiteral("Hat"), false); // folder deleted
    MakeFolder(QStringLiteral("s/Kicks/Kick D.wav")); // a folder of the sample's name
    AddFileSample(kicks, QStringLiteral("Kick D"), false);

    // Only Kicks and Gone are scanned. "kick c" is missing though "Kick C.wav" exists, so names
    // are compared with case; a folder named Kick D.wav does not count as the file; and Kick Z in
    // Kicks2 is outside despite sharing the "Kicks" prefix. Rows run Gone, Kicks, Kicks2 in folder
    // order.
    EXPECT_EQ(
        Describe(Search({kicks.chopped(1), Folder(QStringLiteral("s/Gone"))})),
        (QStringList{QStringLiteral("Hat.wav Missing file"), QStringLiteral("Kick A.wav Missing file"),
                     QStringLiteral("kick c.wav Missing file"), QStringLiteral("Kick D.wav Missing file"),
                     QStringLiteral("Kick Z.wav Outside library")}));
}

// A drive that is not connected is no reason to purge: its samples are offline,
// neither missing nor listed, while the missing files elsewhere are. Connected
// again, its own missing files are listed as before.
TEST_F(ObsoleteSearchTest, SamplesOnADriveNotConnectedAreOfflineNotMissing) {
    TScratchDrive drive(FilePath(QStringLiteral("store")), FilePath(QStringLiteral("media/usb")));
    if (!drive.Usable())
        GTEST_SKIP() << drive.Why().toStdString();
    ASSERT_TRUE(drive.Connect());
    const QString samples = drive.MountPoint() + QStringLiteral("Samples/");
    AddFileSample(samples, QStringLiteral("Kick"), true);
    AddFileSample(samples, QStringLiteral("Snare"), true);
    AddFileSample(samples, QStringLiteral("Deleted"), false);
    const QString local = Folder(QStringLiteral("local"));
    AddFileSample(local, QStringLiteral("Hat"), false);
    // Recording the file systems while the drive is mounted is what lets the later search tell
    // that its samples are offline.
    TFileSystemTable(FDB).Record(FileSystemsOf(CurrentMounts(), {samples, local}));

    ASSERT_TRUE(drive.Disconnect());
    TObsoleteSampleSearch unplugged(FDB, {samples, local});
    while (!unplugged.Continue(5ms)) {
    }
    EXPECT_EQ(Describe(unplugged.Found()), QStringList{QStringLiteral("Hat.wav Missing file")});
    // Kick, Snare and Deleted: all three samples on the drive count as offline, the missing
    // Deleted among them.
    EXPECT_EQ(unplugged.Offline(), 3);
    for (const TPurgeDoubt& doubt : PurgeDoubts(unplugged))
        EXPECT_EQ(doubt.Directory, local); // the drive's folder is no question: nothing of it is listed

    ASSERT_TRUE(drive.Connect());
    // Once reconnected, Deleted is missing again and listed after Hat.
    EXPECT_EQ(Describe(Search({samples, local})), (QStringList{QStringLiteral("Hat.wav Missing file"),
                                                               QStringLiteral("Deleted.wav Missing file")}));
}

TEST_F(ObsoleteSearchTest, WithoutScanDirectoriesEverySampleIsOutsideAndNoFileIsTested) {
    AddFileSample(Folder(QStringLiteral("a")), QStringLiteral("One"), true);
    AddFileSample(Folder(QStringLiteral("b")), QStringLiteral("Two"), false);
    // With no scan directory every sample is outside, and Two is reported as outside rather than
    // missing.
    EXPECT_EQ(Describe(Search({})), (QStringList{QStringLiteral("One.wav Outside library"),
                                                 QStringLiteral("Two.wav Outside library")}));
}

TEST_F(ObsoleteSearchTest, AnEmptyLibraryFindsNothing) {
    // FDir is the test's root folder, and no samples were added.
    EXPECT_TRUE(Search({FDir.path()}).isEmpty());
}

TEST_F(ObsoleteSearchTest, AnUnreadableFolderIsAskedFileByFileRatherThanCountedAsEmpty) {
    const QString locked = Folder(QStringLiteral("locked"));
    AddFileSample(locked, QStringLiteral("Kept"), true);
    AddFileSample(locked, QStringLiteral("Lost"), false);
    QFile::setPermissions(locked, QFile::ExeOwner); // may be entered, not listed
    // Kept still answers when asked for by name, so only Lost is reported; counting the folder as
    // empty would report both.
    const QStringList found = Describe(Search({FDir.path()}));
    // Permissions are restored before the expectation so the folder can be removed with the test's
    // root.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(found, QStringList{QStringLiteral("Lost.wav Missing file")});
}

// Folders on slow storage (a waking drive, a network share) hold up the search,
// not the window: no slice waits for a listing much past its budget, and the
// rows that waited are examined in a later slice.
// A slice never waits for a folder listing: while the storage holds every listing
// back, slices keep returning; once it answers, the search completes.
TEST_F(ObsoleteSearchTest, ASlowFolderListingNeverHoldsASlicePastItsBudget) {
    // Three folders each hold one present and one missing sample.
    for (const char* name : {"a", "b", "c"}) {
        const QString folder = Folder(QString::fromLatin1(name));
        AddFileSample(folder, QStringLiteral("Kept"), true);
        AddFileSample(folder, QStringLiteral("Lost"), false);
    }
    struct TStorage {
        std::mutex Lock;
        std::condition_variable Answered;
        bool Answers = false;
        // Listed is atomic because the hook increments it on another thread while the test reads
        // it.
        std::atomic<int> Listed = 0;
    };
    // The hook holds a shared owner, so the storage stays alive as long as a listing may still
    // run.
    auto storage = std::make_shared<TStorage>();
    TObsoleteSampleSearch search(FDB, {FDir.path()}, [storage](const QString&) {
        std::unique_lock lock(storage->Lock);
        storage->Answered.wait_for(lock, 20s, [&] { return storage->Answers; }); // 20 s: a hung test ends
        ++storage->Listed;
    });
    // Five slices return unfinished while no listing has been answered, so none of them waited for
    // the storage.
    for (int slice = 0; slice < 5; ++slice) {
        EXPECT_FALSE(search.Continue(5ms)) << "slice " << slice;
        EXPECT_EQ(storage->Listed, 0) << "slice " << slice << " waited for the storage";
    }
    {
        // Answers is set under the lock so the waiting predicate cannot miss it before the notify.
        const std::lock_guard lock(storage->Lock);
        storage->Answers = true;
    }
    storage->Answered.notify_all();
    int slices = 0;
    while (!search.Continue(5ms))
        ASSERT_LT(++slices, 100000);
    EXPECT_EQ(Describe(search.Found()), QStringList(3, QStringLiteral("Lost.wav Missing file")));
}

// Closing the wizard on a hung network share must not hang the window with it:
// the listing is left to end on its own.
TEST_F(ObsoleteSearchTest, EndingASearchDoesNotWaitForAListingHeldUpByItsStorage) {
    AddFileSample(Folder(QStringLiteral("a")), QStringLiteral("Kept"), true);
    // The flag is shared so it stays alive for a listing that may outlast the search.
    auto listing = std::make_shared<std::atomic<bool>>(false);
    auto search =
        std::make_unique<TObsoleteSampleSearch>(FDB, QStringList{FDir.path()}, [listing](const QString&) {
            *listing = true;
            std::this_thread::sleep_for(2s);
        });
    // Waits until the hook is inside its 2 s sleep before tearing the search down.
    while (!*listing)
        std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    search.reset();
    // Destroying the search must return well before the listing's 2 s sleep ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST_F(ObsoleteSearchTest, HalfOfAHundredThousandFilesGone) {
    constexpr int Total = 100000;
    constexpr int Folders = 200;
    {
        // Rows are inserted directly, in one transaction, to keep setup quick.
        TTransaction transaction(FDB);
        TLibraryStatement insertPath =
            FDB.PrepareEx(QStringLiteral("INSERT INTO Path (ID, Name) VALUES (?, ?)"));
        for (int folder = 0; folder < Folders; ++folder) {
            const QString path = Folder(QStringLiteral("lib/F%1").arg(folder));
            QDir().mkpath(path);
            // Path IDs are folder + 1, so sample n with PathID 1 + n % 200 lies in folder F(n %
            // 200); sample 401, for example, gets PathID 2 and folder F1.
            insertPath.Bind_Int64(1, folder + 1);
            insertPath.Bind_Str16(2, path);
            insertPath.StepAndReset();
        }
        TLibraryStatement insert =
            FDB.PrepareEx(QStringLiteral("INSERT INTO Sample (Name, Extension, PathID, FileTypeID, "
                                         "ModifiedDateTime, AddedDateTime) VALUES (?, "
                                         "'wav', ?, 1, 2459000.5, 2459000.5)"));
        for (int sample = 0; sample < Total; ++sample) {
            // Names are S plus six zero-padded digits, which mid(1, 6) reads back below.
            const QString name = QStringLiteral("S%1").arg(sample, 6, 10, QLatin1Char('0'));
            insert.Bind_Str16(1, name);
            insert.Bind_Int64(2, 1 + sample % Folders);
            insert.StepAndReset();
            // Only even-numbered samples get a file, so exactly half, the odd ones, are missing.
            if (sample % 2 == 0)
                QFile(Folder(QStringLiteral("lib/F%1").arg(sample % Folders)) + name + QStringLiteral(".wav"))
                    .open(QIODevice::WriteOnly);
        }
        transaction.Commit();
    }
    const QList<TObsoleteSample> found = Search({FDir.path()});
    ASSERT_EQ(found.size(), Total / 2);
    EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](const TObsoleteSample& s) {
        return s.Reason == TObsoleteReason::MissingFile && s.FileName.mid(1, 6).toInt() % 2 == 1;
    }));

    QList<qint64> ids;
    for (const TObsoleteSample& sample : found)
        ids.append(sample.ID);
    // Purging every found ID must leave the other 50000 samples and a search that finds nothing.
    PurgeSamples(FDB, ids);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")), Total / 2);
    EXPECT_TRUE(Search({FDir.path()}).isEmpty());
}

class SamplePurgeTest : public TMaintenanceTest {
protected:
    // Three samples in two folders, each with a rating, a comment, a tag and a group.
    void SetUp() override {
        TMaintenanceTest::SetUp();
        const TagCategoryId category = FDB.Tags().AddCategory(QStringLiteral("Drums"));
        const TagId tag = FDB.Tags().Add(category, QStringLiteral("Punchy"));
        const GroupId group = FDB.Groups().Add(QStringLiteral("Favourites"));
        for (const QString& name :
             {QStringLiteral("Gone 1"), QStringLiteral("Gone 2"), QStringLiteral("Kept")}) {
            // Gone 1 and Kept share the new folder, while Gone 2 is alone in old.
            const QString folder = Folder(name.startsWith(QLatin1String("Gone 2")) ? QStringLiteral("old")
                                                                                   : QStringLiteral("new"));
            // Only Kept gets a file on disk.
            const qint64 id = AddFileSample(folder, name, name == QLatin1String("Kept"));
            FDB.Samples().UpdateRatingAndComment(SampleId(id), 4, QStringLiteral("comment on ") + name);
            FDB.Tags().AddSampleTag(SampleId(id), tag);
            FDB.Groups().AddSample(group, SampleId(id));
            FIDs.append(id);
        }
    }
    QList<qint64> FIDs;
};

TEST_F(SamplePurgeTest, RemovesTheSamplesWithWhatIsAttachedAndTheirEmptyFoldersAndKeepsTheRestExactly) {
    const QStringList before = LibrarySnapshot();
    PurgeSamples(FDB, {FIDs[0], FIDs[1]});
    EXPECT_EQ(LibrarySnapshot(), WithoutSamples(before, {FIDs[0], FIDs[1]}));
    EXPECT_EQ(LibrarySnapshot().size(), 3); // the kept sample, its tag and its group
    // The old folder goes with Gone 2, while new stays for Kept.
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM Path")),
              QStringList{Folder(QStringLiteral("new"))});
}

TEST_F(SamplePurgeTest, AFailureKeepsWhatWasRemovedBeforeItAndLeavesTheRestIntact) {
    const QStringList before = LibrarySnapshot();
    // Deleting the second sample is made to fail.
    FailDeletingSample(FIDs[1]);
    EXPECT_THROW(PurgeSamples(FDB, {FIDs[0], FIDs[1]}), ESQLite3);
    // The failure leaves no transaction open, Gone 1 stays deleted, and everything else is
    // untouched.
    EXPECT_FALSE(FDB.InTransaction());
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample WHERE ID = %1").arg(FIDs[0])), 0);
    EXPECT_EQ(LibrarySnapshot(), WithoutSamples(before, {FIDs[0]}));
}

} // namespace
