/*
 * Tests the library-wide duplicate search: which stored analyses count as current, byte comparison
 * of samples not yet analysed, grouping with the annotated copy kept, the similarity index, reuse
 * of what an earlier search stored, cancellation, changed files and the folder filter. Each test
 * writes sound files under the folders a and b first, then adds Sample rows for them and stores
 * their analyses. A search leaves its findings in the SampleContentHash and SampleNearSearch
 * tables, and later searches read them back. The tests check those tables directly, and
 * SearchedCount counts the rows of SampleNearSearch.
 */
#include "GroupSets.h"
#include "SoundFixtures.h"
#include "db/LibraryFixture.h"
#include "support/AnalysedRows.h"
#include "support/TestPaths.h"

#include "analysis/AnalysisBytes.h"
#include "analysis/CategoryFeatures.h"
#include "analysis/SampleAnalyser.h"
#include "db/AnalysisTable.h"
#include "duplicates/DuplicateSearch.h"
#include "duplicates/LibraryDuplicates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <sndfile.h>

namespace {

class LibraryDuplicatesTest : public TLibraryTest {
protected:
    // Every test in this fixture stores analyses and writes files, so the analysis table and both
    // folders are made before any test body runs.
    void SetUp() override {
        TLibraryTest::SetUp();
        TAnalysisTable::CreateIfMissing(FDB);
        // Write is handed paths inside these folders, so the folders must exist before any file is
        // written.
        QDir().mkpath(FilePath(QStringLiteral("a")));
        QDir().mkpath(FilePath(QStringLiteral("b")));
    }

    // A sample row for the file at folder/name.extension, analysed as the background analysis would.
    SampleId Analysed(const QString& folder, const QString& name, const QString& extension, int rating = 0,
                      const std::function<void(TStoredAnalysis&)>& change = {}) {
        // The file must already be written when this runs, because row.FileSize is read from it
        // below. For a missing file QFileInfo gives size 0, which would not match the stored
        // analysis.
        const QString path = FilePath(folder) + QLatin1Char('/') + name + QLatin1Char('.') + extension;
        TTestSample row;
        row.Path = FilePath(folder) + QLatin1Char('/');
        row.Name = name;
        row.Extension = extension;
        row.FileSize = QFileInfo(path).size();
        row.Rating = rating;
        const SampleId id(AddSample(row));
        // The change callback lets a test make the stored analysis disagree with the file, for
        // example a different size, an older version or an error.
        StoreAnalysis(FDB, id, path, change);
        return id;
    }

    // The sample's file was written anew: the scan records its size and a later
    // time, and the analysis analyses it again.
    void Rewritten(SampleId sample, const QString& path, const std::vector<float>& sound) {
        // Each step follows the file's rewrite. The row takes the new size, the analysis is stored
        // again with its time moved on by one, and then the row's time is moved by the same one,
        // so that the row and its analysis still match each other.
        SoundFixtures::Write(path, sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QueryInt(QStringLiteral("UPDATE Sample SET FileSize = %1 WHERE ID = %2")
                     .arg(QFileInfo(path).size())
                     .arg(sample.Value()));
        StoreAnalysis(FDB, sample, path, [](TStoredAnalysis& a) { a.File.Modified += 1; });
        QueryInt(QStringLiteral("UPDATE Sample SET ModifiedDateTime = ModifiedDateTime + 1 WHERE ID = %1")
                     .arg(sample.Value()));
    }

    // The samples a search noted as compared with all their candidates.
    qint64 SearchedCount() {
        // The SampleNearSearch table is only looked at if sqlite_master lists it, because querying
        // a missing table would fail. Its absence counts as no sample searched.
        if (QueryInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'SampleNearSearch'")) ==
            0)
            return 0;
        return QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleNearSearch"));
    }

    // Turns file indexes into sample ids and then into sets, so that tests can compare groups
    // without depending on the order of the groups or of their members.
    static std::set<std::set<qint64>> GroupsOf(const std::vector<TAnalysedSample>& samples,
                                               const std::vector<TDuplicateGroup>& groups) {
        return GroupSets(groups, [&](size_t file) { return samples[file].Sample.Value(); });
    }
};

// All four rows point at the same file, but only the first analysis matches it. The others differ
// in file size, analysis version or error state, and a fifth row has no analysis at all.
TEST_F(LibraryDuplicatesTest, ReadsOnlyCurrentResults) {
    using namespace SoundFixtures;
    Write(FilePath(QStringLiteral("a/hit.wav")), Hit({}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const SampleId current = Analysed(QStringLiteral("a"), QStringLiteral("hit"), QStringLiteral("wav"));
    Analysed(QStringLiteral("a"), QStringLiteral("hit"), QStringLiteral("wav"), 0,
             [](TStoredAnalysis& a) { a.File.Size += 1; }); // made from another file
    Analysed(QStringLiteral("a"), QStringLiteral("hit"), QStringLiteral("wav"), 0,
             [](TStoredAnalysis& a) { a.Version = AnalysisVersion - 1; });
    Analysed(QStringLiteral("a"), QStringLiteral("hit"), QStringLiteral("wav"), 0,
             [](TStoredAnalysis& a) { a.Error = QStringLiteral("unreadable"); });
    AddSample({}); // never analysed

    const std::vector<TAnalysedSample> samples = AnalysedSamples(FDB, AnalysisVersion);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].Sample, current);
    EXPECT_EQ(samples[0].Path, FilePath(QStringLiteral("a/hit.wav")));
    // A current sample's features reach the duplicate file in full: exactly SimilarityFeatureCount
    // values.
    EXPECT_EQ(DuplicateFileOf(samples[0]).Features.size(), size_t(SimilarityFeatureCount));

    // Taking the others too: each sample once, the analysis's values only where it is current.
    const std::vector<TAnalysedSample> every =
        AnalysedSamples(FDB, AnalysisVersion, {0, 1000}, TUnanalysedSamples::Taken);
    // Five samples come back: the four analysed rows and the one never analysed.
    ASSERT_EQ(every.size(), 5u);
    for (const TAnalysedSample& sample : every) {
        SCOPED_TRACE(sample.Sample.Value());
        // Only the current analysis sets Analysed and fills Features and Fingerprint. The stale
        // ones give back the row alone.
        EXPECT_EQ(sample.Analysed, sample.Sample == current);
        EXPECT_EQ(sample.Features.isEmpty(), sample.Sample != current);
        EXPECT_EQ(sample.Fingerprint.isEmpty(), sample.Sample != current);
    }
}

// Right after a scan nothing is analysed yet: copies of the same bytes are found
// all the same, and the search says how many it compared by their bytes alone.
TEST_F(LibraryDuplicatesTest, SamplesNotAnalysedYetAreComparedByTheirBytes) {
    using namespace SoundFixtures;
    // Both hit.wav files hold the same bytes, while other.wav has a different seed. All three rows
    // are given the same FileSize below, so a size check alone cannot tell them apart.
    for (const char* path : {"a/hit.wav", "b/hit.wav"})
        Write(FilePath(QLatin1String(path)), Hit({}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Write(FilePath(QStringLiteral("b/other.wav")), Hit({.Seed = 9}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const qint64 size = QFileInfo(FilePath(QStringLiteral("a/hit.wav"))).size();
    const auto add = [&](const char* folder, const char* name) {
        TTestSample row;
        row.Path = FilePath(QLatin1String(folder)) + QLatin1Char('/');
        row.Name = QLatin1String(name);
        row.FileSize = size;
        return AddSample(row);
    };
    const qint64 first = add("a", "hit");
    const qint64 copy = add("b", "hit");
    add("b", "other"); // the same size, other bytes

    // This flag is never set, so the search runs to its end.
    const std::atomic<bool> cancel = false;
    const TDuplicateSearchOutcome outcome = SearchLibraryDuplicates({FDB.DatabaseName(), false, {}}, cancel);
    ASSERT_TRUE(outcome.Error.isEmpty()) << outcome.Error.toStdString();
    // All three samples were searched and none of them had an analysis, so any match between them
    // came from their bytes alone.
    EXPECT_EQ(outcome.Searched, 3u);
    EXPECT_EQ(outcome.Unanalysed, 3u);
    ASSERT_EQ(outcome.Groups.size(), 1u);
    std::set<qint64> grouped;
    // The sample ids are gathered into a set because the test does not assert the order of the
    // rows.
    for (const TDuplicateRow& row : outcome.Groups[0])
        grouped.insert(row.Sample.Value());
    EXPECT_EQ(grouped, (std::set<qint64>{first, copy}));
}

// There are three versions of the same snare. The two wav files are byte copies made with
// QFile::copy, and the flac holds the same sound in another encoding. The tom is a different sound
// and must stay out of the group.
TEST_F(LibraryDuplicatesTest, GroupsCopiesKeepingTheAnnotatedOneAndFindsSimilarSounds) {
    using namespace SoundFixtures;
    const std::vector<float> snare = Hit({});
    Write(FilePath(QStringLiteral("a/snare.wav")), snare, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QFile::copy(FilePath(QStringLiteral("a/snare.wav")), FilePath(QStringLiteral("b/snare.wav")));
    Write(FilePath(QStringLiteral("b/snare.flac")), snare, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    Write(FilePath(QStringLiteral("a/tom.wav")), Hit({110, 0.8, 7, 0.3, 60, 13, 0.6}),
          SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const SampleId first = Analysed(QStringLiteral("a"), QStringLiteral("snare"), QStringLiteral("wav"));
    const SampleId copy = Analysed(QStringLiteral("b"), QStringLiteral("snare"), QStringLiteral("wav"));
    const SampleId flac = Analysed(QStringLiteral("b"), QStringLiteral("snare"), QStringLiteral("flac"), 3);
    const SampleId tom = Analysed(QStringLiteral("a"), QStringLiteral("tom"), QStringLiteral("wav"));
    const std::vector<TAnalysedSample> samples = AnalysedSamples(FDB, AnalysisVersion);

    const std::vector<TDuplicateGroup> groups = FindLibraryDuplicates(samples, &FDB);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].Members.size(), 3u);
    // The flac is kept because it is the only one with a rating (3), even though it is not a byte
    // copy of the others.
    EXPECT_EQ(samples[groups[0].Keep()].Sample, flac); // the one with the rating
    // The second member is a byte-level copy, and the test expects it to be the first sample added
    // in folder a.
    EXPECT_EQ(samples[groups[0].Members[1].File].Sample, first);
    EXPECT_EQ(groups[0].Members[1].Relation, TDuplicateRelation::Byte);

    const TSimilarIndex index = SimilarIndexOf(samples);
    // The index takes every analysed sample, including the tom, which is not in any duplicate
    // group.
    ASSERT_EQ(index.Count(), 4u);
    const std::vector<TSimilarHit> nearest = index.Nearest(*index.Find(first.Value()), {});
    ASSERT_EQ(nearest.size(), 3u);
    // Leaving out the sample itself, three hits remain, and the tom comes last as the least alike.
    EXPECT_EQ(nearest.back().Key, tom.Value());
    TSimilarOptions elsewhere;
    // With OtherFoldersOnly set, samples in first's own folder a are dropped, which removes the
    // tom. Only copy and flac, both in folder b, remain.
    elsewhere.OtherFoldersOnly = true;
    const std::vector<TSimilarHit> inB = index.Nearest(*index.Find(first.Value()), elsewhere);
    ASSERT_EQ(inB.size(), 2u);
    EXPECT_TRUE(inB[0].Key == copy.Value() || inB[0].Key == flac.Value());
}

TEST_F(LibraryDuplicatesTest, ASecondSearchUsesWhatTheFirstLearntWhileTheRowsAreUnchanged) {
    using namespace SoundFixtures;
    Write(FilePath(QStringLiteral("a/hit.wav")), Hit({}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QFile::copy(FilePath(QStringLiteral("a/hit.wav")), FilePath(QStringLiteral("b/hit.wav")));
    Analysed(QStringLiteral("a"), QStringLiteral("hit"), QStringLiteral("wav"));
    const SampleId copy = Analysed(QStringLiteral("b"), QStringLiteral("hit"), QStringLiteral("wav"));
    // The first search stores a content hash for both samples. It notes only one of them in
    // SampleNearSearch.
    ASSERT_EQ(FindLibraryDuplicates(AnalysedSamples(FDB, AnalysisVersion), &FDB).size(), 1u);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleContentHash")), 2);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleNearSearch")), 1); // one of the two copies

    // Another file of the same size behind an unchanged row is not read again...
    const qint64 size = QFileInfo(FilePath(QStringLiteral("b/hit.wav"))).size();
    // The new content has the same size, so neither the size nor the row's time shows that the
    // file changed.
    WriteWholeFile(FilePath(QStringLiteral("b/hit.wav")), QByteArray(size, 'x'));
    // The row is unchanged, so the stored content hash is used instead of reading the file, and
    // the two are still grouped.
    EXPECT_EQ(FindLibraryDuplicates(AnalysedSamples(FDB, AnalysisVersion), &FDB).size(), 1u);
    // ...until the scan and the analysis record the change.
    QueryInt(QStringLiteral("UPDATE Sample SET ModifiedDateTime = ModifiedDateTime + 1 WHERE ID = %1")
                 .arg(copy.Value()));
    // The row and its analysis are moved to the same new time, and the fingerprint is changed.
    // After that, nothing stored about the old content applies.
    QueryInt(QStringLiteral("UPDATE SampleAnalysis SET ModifiedDateTime = ModifiedDateTime + 1, Fingerprint "
                            "= X'01' WHERE SampleID = %1")
                 .arg(copy.Value()));
    EXPECT_EQ(FindLibraryDuplicates(AnalysedSamples(FDB, AnalysisVersion), &FDB).size(), 0u);
}

// A cancelled search notes no file as searched, so that the next one compares
// them all and finds what the cancelled one never got to.
TEST_F(LibraryDuplicatesTest, ACancelledSearchMarksNothingAsSearched) {
    using namespace SoundFixtures;
    const std::vector<float> snare = Hit({});
    Write(FilePath(QStringLiteral("a/snare.wav")), snare, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The copy is written at half volume, so its bytes differ and only the near search can group
    // it with the original.
    Write(FilePath(QStringLiteral("b/snare.wav")), Scaled(snare, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Analysed(QStringLiteral("a"), QStringLiteral("snare"), QStringLiteral("wav"));
    Analysed(QStringLiteral("b"), QStringLiteral("snare"), QStringLiteral("wav"));
    const std::vector<TAnalysedSample> samples = AnalysedSamples(FDB, AnalysisVersion);

    // Every call to the cancel callback returns true, so the search gives no groups and notes
    // nothing as searched.
    EXPECT_TRUE(FindLibraryDuplicates(samples, &FDB, [] { return true; }).empty());
    EXPECT_EQ(SearchedCount(), 0);

    EXPECT_EQ(FindLibraryDuplicates(samples, &FDB).size(), 1u);
    // An uncancelled run notes both samples as searched.
    EXPECT_EQ(SearchedCount(), 2);
}

// When a file changes, what was learnt of its old content no longer counts: a
// copy that became another sound leaves its group, and a file that became a
// copy joins one, by the new analysis's outline and features.
TEST_F(LibraryDuplicatesTest, AChangedFileIsComparedAgainByItsNewAnalysis) {
    using namespace SoundFixtures;
    const std::vector<float> snare = Hit({});
    const std::vector<float> tom = Hit({110, 0.8, 7, 0.3, 60, 13, 0.6});
    const QString quiet = FilePath(QStringLiteral("b/quiet.wav")),
                  other = FilePath(QStringLiteral("b/tom.wav"));
    Write(FilePath(QStringLiteral("a/snare.wav")), snare, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // At first the quiet file is the snare at half volume and tom.wav holds the tom, so only
    // original and copy form a group.
    Write(quiet, Scaled(snare, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Write(other, tom, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const SampleId original = Analysed(QStringLiteral("a"), QStringLiteral("snare"), QStringLiteral("wav"));
    const SampleId copy = Analysed(QStringLiteral("b"), QStringLiteral("quiet"), QStringLiteral("wav"));
    const SampleId different = Analysed(QStringLiteral("b"), QStringLiteral("tom"), QStringLiteral("wav"));
    std::vector<TAnalysedSample> samples = AnalysedSamples(FDB, AnalysisVersion);
    ASSERT_EQ(GroupsOf(samples, FindLibraryDuplicates(samples, &FDB)),
              (std::set<std::set<qint64>>{{original.Value(), copy.Value()}}));

    // The two files swap roles. The copy now holds the tom at half volume and has no partner,
    // while the former tom now holds the snare at 0.7 and should join the original.
    Rewritten(copy, quiet, Scaled(tom, 0.5f));
    Rewritten(different, other, Scaled(snare, 0.7f));
    // The samples are read again, because the old list still carries the analyses made before the
    // rewrite.
    samples = AnalysedSamples(FDB, AnalysisVersion);
    EXPECT_EQ(GroupsOf(samples, FindLibraryDuplicates(samples, &FDB)),
              (std::set<std::set<qint64>>{{original.Value(), different.Value()}}));
}

} // namespace

namespace {

// "Find duplicates in this folder": the folder's own files and its sub-folders',
// never those of a sibling whose name starts the same.
TEST(SamplesUnderTest, KeepsTheFolderAndItsSubFoldersOnly) {
    std::vector<TAnalysedSample> samples;
    // The three paths outside the folder are a sibling whose name begins with Kits (Kits2), the
    // parent folder itself (/s/d.wav), and a sibling named Kit.
    for (const char* path :
         {"/s/Kits/a.wav", "/s/Kits/808/b.wav", "/s/Kits2/c.wav", "/s/d.wav", "/s/Kit/e.wav"}) {
        TAnalysedSample sample;
        sample.Path = QLatin1String(path);
        samples.push_back(sample);
    }
    // The folder is given both with and without a trailing slash, and both must keep the same two
    // files.
    for (const QString& folder : {QStringLiteral("/s/Kits"), QStringLiteral("/s/Kits/")}) {
        QStringList kept;
        for (const TAnalysedSample& sample : SamplesUnder(samples, folder))
            kept.append(sample.Path);
        EXPECT_EQ(kept, QStringList({"/s/Kits/a.wav", "/s/Kits/808/b.wav"})) << folder.toStdString();
    }
}

} // namespace
