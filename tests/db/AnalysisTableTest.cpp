/*
 * Tests the table of analysis results: writing and reading a result, judging it stale, removing
 * it, and how libraries lacking the table or its newer column behave. AnalysisTableTest opens a
 * library through TLibraryTest and applies the fix-ups, which make the table. Tests add samples
 * with AddSample and store results with StoreCurrent, which copies the file stamp from the pending
 * job. Pending and CountPending take the analysis version in use. A result stops being pending
 * once it is stored with a stamp matching the sample's row and a version no lower than the one
 * asked.
 */
#include "LibraryFixture.h"

#include "db/LibraryFixUps.h"
#include "db/SampleInfoView.h"
#include "db/SchemaUpdater.h"
#include "maintenance/SamplePurge.h"

#include <QSet>
#include <functional>
#include <sqlite3.h>

namespace {

// The analysis version that the tests store and ask about; Version + 1 stands for a newer
// analysis.
constexpr int Version = 2;
// The fix-up that gives the thumbnails their band balance (the seventh).
constexpr int BandsFixUp = 7;

class AnalysisTableTest : public TLibraryTest {
protected:
    void SetUp() override {
        TLibraryTest::SetUp();
        // SampleAnalysis comes from the fix-ups; the schema update in the base fixture does not
        // make it.
        ApplyLibraryFixUps(FDB);
    }

    // A result for the sample as its row stands now.
    void StoreCurrent(qint64 id, int version = Version) {
        // The stamp is taken from the pending job, so the stored result matches the row exactly
        // and stops being pending. A sample that is not pending counts as a test failure, not as
        // nothing to do.
        for (const TAnalysisJob& job : FDB.Analyses().Pending(version))
            if (job.Sample == SampleId(id)) {
                TStoredAnalysis stored;
                stored.Sample = job.Sample;
                stored.File = job.File;
                stored.Version = version;
                FDB.Analyses().Write({stored});
                return;
            }
        ADD_FAILURE() << "sample " << id << " is not pending";
    }
    QSet<qint64> PendingIds() {
        QSet<qint64> ids;
        for (const TAnalysisJob& job : FDB.Analyses().Pending(Version))
            ids.insert(job.Sample.Value());
        return ids;
    }
    qint64 StoredCount() { return QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleAnalysis")); }
};

// Every sample gets the same modification time, to the millisecond, which the staleness test then
// moves by one millisecond.
TTestSample Sample(const QString& name, int fileTypeID = 1) {
    TTestSample sample;
    sample.Name = name;
    sample.FileTypeID = fileTypeID;
    sample.Modified = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250));
    return sample;
}

} // namespace

TEST_F(AnalysisTableTest, EveryFieldIsReadBackAsStored) {
    const qint64 id = AddSample(Sample(QStringLiteral("Loop")));
    TStoredAnalysis stored;
    stored.Sample = SampleId(id);
    // Size plus the modification time as a day number with a fraction, which must compare exactly
    // after the round trip.
    stored.File = {1000, 2460432.0215};
    stored.Version = Version;
    stored.Loop = true;
    stored.Tempo = 126.5;
    stored.Beats = 8;
    stored.KeyIndex = 21;
    stored.PitchClass = 9;
    stored.Category = QStringLiteral("snare");
    stored.CategoryConfidence = 0.75;
    stored.Loudness = -14.25;
    stored.LoudnessIsShort = true;
    stored.TruePeak = -0.5;
    // The embedded zero byte checks that the whole four bytes come back.
    stored.Fingerprint = QByteArray("\x01\x02\x00\x03", 4);
    stored.Features = QByteArray(300, '\x7f');
    stored.Thumbnail = QByteArray(256, '\x80');
    stored.Analysed = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    FDB.Analyses().Write({stored});

    // Of gives nothing for a sample without a result, so ASSERT stops before the dereferences
    // below.
    const std::optional<TStoredAnalysis> read = FDB.Analyses().Of(SampleId(id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->File.Size, 1000);
    EXPECT_EQ(read->File.Modified, 2460432.0215);
    EXPECT_EQ(read->Version, Version);
    EXPECT_TRUE(read->Error.isEmpty());
    EXPECT_TRUE(read->Loop);
    EXPECT_EQ(read->Tempo, 126.5);
    EXPECT_EQ(read->Beats, 8);
    EXPECT_EQ(read->KeyIndex, 21);
    EXPECT_EQ(read->PitchClass, 9);
    EXPECT_EQ(read->Category, QStringLiteral("snare"));
    EXPECT_EQ(read->CategoryConfidence, 0.75);
    EXPECT_EQ(read->Loudness, -14.25);
    EXPECT_TRUE(read->LoudnessIsShort);
    EXPECT_EQ(read->TruePeak, -0.5);
    EXPECT_EQ(read->Fingerprint, stored.Fingerprint);
    EXPECT_EQ(read->Features, stored.Features);
    EXPECT_EQ(read->Thumbnail, stored.Thumbnail);
    EXPECT_EQ(read->Analysed, stored.Analysed);
}

// A file that could not be read keeps its reason and no values: "no tempo" is not 0 BPM.
TEST_F(AnalysisTableTest, MissingValuesStayMissing) {
    const qint64 id = AddSample(Sample(QStringLiteral("Broken")));
    TStoredAnalysis stored;
    stored.Sample = SampleId(id);
    stored.Version = Version;
    stored.Error = QStringLiteral("the file is not audio");
    FDB.Analyses().Write({stored});

    const std::optional<TStoredAnalysis> read = FDB.Analyses().Of(SampleId(id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Error, stored.Error);
    // Each value must come back absent, not as zero.
    for (const std::optional<double>& value : {read->Tempo, read->Loudness, read->TruePeak})
        EXPECT_FALSE(value);
    EXPECT_FALSE(read->KeyIndex);
    EXPECT_FALSE(read->PitchClass);
    EXPECT_TRUE(read->Category.isEmpty());
}

TEST_F(AnalysisTableTest, PendingListsTheNewestSamplesFirstWithTheirFiles) {
    TTestSample older = Sample(QStringLiteral("Older"));
    older.Added = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    TTestSample newer = Sample(QStringLiteral("Newer"));
    newer.Added = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    // A folder without a trailing slash must still be joined to the name with one. The older
    // sample's default path and extension give /samples/Drums/Older.wav.
    newer.Path = QStringLiteral("/samples/No slash");
    newer.FileSize = 4321;
    const qint64 olderID = AddSample(older);
    const qint64 newerID = AddSample(newer);

    // Newest Added first: the 2024 sample comes before the 2020 one.
    const std::vector<TAnalysisJob> jobs = FDB.Analyses().Pending(Version);
    ASSERT_EQ(jobs.size(), 2U);
    EXPECT_EQ(jobs[0].Sample, SampleId(newerID));
    EXPECT_EQ(jobs[0].Path, QStringLiteral("/samples/No slash/Newer.wav"));
    EXPECT_EQ(jobs[0].File.Size, 4321);
    EXPECT_EQ(jobs[1].Sample, SampleId(olderID));
    EXPECT_EQ(jobs[1].Path, QStringLiteral("/samples/Drums/Older.wav"));
    EXPECT_EQ(FDB.Analyses().CountPending(Version), 2);
}

// A result is redone when the file it was made from changed, or an older analysis made it.
TEST_F(AnalysisTableTest, AResultGoesStaleWhenItsFileOrTheAnalysisChanges) {
    struct TCase {
        const char* Change;
        // For example, the size case runs UPDATE Sample SET FileSize = FileSize + 1 WHERE ID = id.
        const char* Sql; // run on the sample's row; empty: the analysis moves on
        int NewVersion;
    };
    const TCase cases[] = {
        {"size", "UPDATE Sample SET FileSize = FileSize + 1", Version},
        {"modification time", "UPDATE Sample SET ModifiedDateTime = ModifiedDateTime + 1.0 / 86400000",
         Version},
        {"analysis version", "", Version + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Change);
        const qint64 id = AddSample(Sample(QString::fromLatin1(c.Change)));
        StoreCurrent(id);
        EXPECT_FALSE(PendingIds().contains(id));
        // An empty Sql leaves the row as it is, so only the version asked about rises.
        if (*c.Sql)
            FDB.Execute16(QString::fromLatin1(c.Sql) + QStringLiteral(" WHERE ID = %1").arg(id));
        QSet<qint64> pending;
        for (const TAnalysisJob& job : FDB.Analyses().Pending(c.NewVersion))
            pending.insert(job.Sample.Value());
        EXPECT_TRUE(pending.contains(id));
    }
}

// A result made by a newer build stays: two builds do not take turns redoing it.
TEST_F(AnalysisTableTest, ANewerAnalysisIsNotRedone) {
    const qint64 id = AddSample(Sample(QStringLiteral("Newer build")));
    // Stored at Version + 1 but asked about at Version: a result newer than the analysis asking
    // for it is kept.
    StoreCurrent(id, Version + 1);
    EXPECT_FALSE(PendingIds().contains(id));
}

TEST_F(AnalysisTableTest, AResultForASampleDeletedMeanwhileIsNotStored) {
    const qint64 id = AddSample(Sample(QStringLiteral("Gone")));
    // The job is taken before the delete, the way a worker holds it while analysing.
    const std::vector<TAnalysisJob> jobs = FDB.Analyses().Pending(Version);
    FDB.Samples().CascadeDelete(SampleId(id));
    TStoredAnalysis stored;
    stored.Sample = jobs.at(0).Sample;
    stored.Version = Version;
    // Writing for a sample that is gone must store nothing rather than leave a row without its
    // sample.
    FDB.Analyses().Write({stored});
    EXPECT_EQ(StoredCount(), 0);
}

// Every way a sample leaves the library takes its result along, and only its.
TEST_F(AnalysisTableTest, ResultsLeaveWithTheirSamples) {
    struct TCase {
        const char* Way;
        std::function<void(TSamplesDatabase&, qint64 gone)> Remove;
    };
    const TCase cases[] = {
        {"deletion", [](TSamplesDatabase& db, qint64 gone) { db.Samples().CascadeDelete(SampleId(gone)); }},
        {"purge", [](TSamplesDatabase& db, qint64 gone) { PurgeSamples(db, {gone}); }},
        {"file type removal",
         [](TSamplesDatabase& db, qint64) { db.Samples().CascadeDeleteOfFileType(FileTypeId(3)); }},
        {"an older build's delete, then the orphans' clean-up",
         [](TSamplesDatabase& db, qint64 gone) {
             // A raw delete skips the cascade and leaves the result behind until DeleteOrphans
             // clears it.
             db.Execute16(QStringLiteral("DELETE FROM Sample WHERE ID = %1").arg(gone));
             db.Analyses().DeleteOrphans();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Way);
        // Both tables are emptied so that each case starts with exactly two samples and two
        // results.
        FDB.Execute("DELETE FROM Sample");
        FDB.Execute("DELETE FROM SampleAnalysis");
        const qint64 kept = AddSample(Sample(QStringLiteral("Kept"), 1));
        const qint64 gone = AddSample(Sample(QStringLiteral("Gone"), 3));
        StoreCurrent(kept);
        StoreCurrent(gone);
        c.Remove(FDB, gone);
        EXPECT_TRUE(FDB.Analyses().Of(SampleId(kept)));
        EXPECT_FALSE(FDB.Analyses().Of(SampleId(gone)));
        EXPECT_EQ(StoredCount(), 1);
    }
}

// Before the fix-up has made the table (a library another build made, opened
// read-only) nothing is pending and deleting samples works as before.
TEST(AnalysisTableWithoutTable, MeansNoResults) {
    QTemporaryDir dir;
    TSamplesDatabase db;
    db.SetDatabaseName(dir.filePath(QStringLiteral("Crateon.db3")));
    db.OpenWithAutoCreate();
    // Only the schema update runs and no fix-ups, so SampleAnalysis does not exist. Every call
    // below must treat that as no results instead of failing.
    TSchemaUpdater().Execute(db);
    const qint64 id = AddTestSample(db, {});
    EXPECT_FALSE(db.Analyses().Exists());
    EXPECT_TRUE(db.Analyses().Pending(Version).empty());
    EXPECT_EQ(db.Analyses().CountPending(Version), 0);
    EXPECT_FALSE(db.Analyses().Of(SampleId(id)));
    db.Samples().CascadeDelete(SampleId(id));
    db.Samples().CascadeDeleteOfFileType(FileTypeId(1));
    db.Analyses().DeleteOrphans();
    EXPECT_EQ(QueryIntOn(db, QStringLiteral("SELECT COUNT(*) FROM Sample")), 0);
}

// The table is no schema change: a build that knows nothing of it finds the
// schema version, the sample view and the file as it expects them.
TEST_F(AnalysisTableTest, ABuildWithoutAnalysisOpensTheLibraryAsBefore) {
    const qint64 id = AddSample(Sample(QStringLiteral("Analysed")));
    StoreCurrent(id);
    // The view's columns are captured before closing, for comparison with what the second
    // connection sees.
    const QStringList viewColumns =
        QueryTexts(QStringLiteral("SELECT name FROM pragma_table_info('SampleView')"));
    FDB.Close();

    // A second connection that opens the file with Open alone, applying no fix-ups of its own
    // before the checks.
    TSamplesDatabase older;
    older.SetDatabaseName(FPath);
    older.Open();
    EXPECT_EQ(older.SchemaVersion(), TSchemaUpdater::LatestSchemaVersion);
    // user_version holds the count of applied fix-ups, which is kept separate from the schema
    // version.
    EXPECT_EQ(QueryIntOn(older, QStringLiteral("PRAGMA user_version")), LibraryFixUpCount);
    EXPECT_EQ(QueryIntOn(older, QStringLiteral("SELECT COUNT(*) FROM pragma_integrity_check "
                                               "WHERE integrity_check <> 'ok'")),
              0);
    QStringList columns;
    TLibraryStatement statement =
        older.PrepareEx(QStringLiteral("SELECT name FROM pragma_table_info('SampleView')"));
    while (statement.Step() == SQLITE_ROW)
        columns.append(statement.Column_Str16(0));
    EXPECT_EQ(columns, viewColumns);
    // Twenty-two columns pin the view's shape, so any analysis column added to it would show here.
    EXPECT_EQ(columns.size(), 22);
    // Every fix-up has already been recorded, so none runs.
    EXPECT_EQ(ApplyLibraryFixUps(older), 0);
    older.Close();
    // Reopened so that the fixture's TearDown closes a connection that is open.
    FDB.Open();
}

// Thumbnails stored before their band balance was: until the fix-up can run (a
// library opened read-only) the list reads the table as it is, and the fix-up
// adds the column keeping every thumbnail, which draws plain until analysed again.
TEST_F(AnalysisTableTest, ThumbnailsStoredBeforeTheirBandsStayAndNewOnesBringThem) {
    const qint64 older = AddSample(Sample(QStringLiteral("Older")));
    const qint64 newer = AddSample(Sample(QStringLiteral("Newer")));
    // The view is made over the table's current columns, so it is dropped before the column and
    // made again afterwards by CreateSampleInfoView.
    FDB.Execute("DROP VIEW temp.SampleInfoView"); // made again below over the older table
    FDB.Execute("ALTER TABLE SampleAnalysis DROP COLUMN ThumbnailBands");
    FDB.Execute16(QStringLiteral("PRAGMA user_version = %1").arg(BandsFixUp - 1)); // and those after it
    // An older-shaped result: a thumbnail with no column to hold its band balance.
    FDB.Execute16(QStringLiteral("INSERT INTO SampleAnalysis (SampleID, FileSize, ModifiedDateTime, Version, "
                                 "Thumbnail) VALUES (%1, 1000, 0, 2, x'8080')")
                      .arg(older));
    const auto listed = [this](qint64 id) {
        // Clearing the cache makes Data read the row through the view again.
        FDB.Samples().ClearCache();
        return *FDB.Samples().Data(SampleId(id));
    };

    CreateSampleInfoView(FDB);
    EXPECT_EQ(listed(older).Thumbnail, QByteArray("\x80\x80"));
    EXPECT_TRUE(listed(older).ThumbnailBands.isEmpty());

    // With BandsFixUp at 7 and user_version at 6, fix-ups 7 up to the last one run, which is
    // LibraryFixUpCount - 6 of them.
    EXPECT_EQ(ApplyLibraryFixUps(FDB), LibraryFixUpCount - BandsFixUp + 1);
    EXPECT_TRUE(TAnalysisTable::HasThumbnailBands(FDB));
    // The old thumbnail survives the new column unchanged and still has no bands.
    EXPECT_EQ(listed(older).Thumbnail, QByteArray("\x80\x80"));
    EXPECT_TRUE(listed(older).ThumbnailBands.isEmpty());

    TStoredAnalysis stored;
    stored.Sample = SampleId(newer);
    stored.Version = Version;
    stored.Thumbnail = QByteArray(4, '\x10');
    stored.ThumbnailBands = QByteArray("\xF0\x0F", 2);
    FDB.Analyses().Write({stored});
    // A result written after the fix-up carries its bands all the way to the list.
    EXPECT_EQ(listed(newer).ThumbnailBands, stored.ThumbnailBands);
}
