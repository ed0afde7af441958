#include "LibraryFixture.h"

#include "db/DuplicateChecks.h"

#include <algorithm>
#include <tuple>

namespace {

TAnalysedSample Sample(qint64 id, qint64 size, double modifiedDay) {
    TAnalysedSample sample;
    sample.Sample = SampleId(id);
    sample.Size = size;
    sample.ModifiedDay = modifiedDay;
    return sample;
}

TFileStamp StampOf(const TAnalysedSample& sample) {
    return {sample.Size, sample.ModifiedDay};
}

class DuplicateChecksTest : public TLibraryTest {
protected:
    void SetUp() override {
        TLibraryTest::SetUp();
        TDuplicateChecks::CreateIfMissing(FDB);
        for (qint64 id = 1; id <= 4; ++id)
            FAsSearched.push_back(Sample(id, 1000 + id, 2460000.5 + double(id)));
    }

    std::vector<TAnalysedSample> FAsSearched; // the samples 1 to 4 as the earlier search read them
};

// What the tables hold is handed out by the position of each sample in the list
// asked about, in whatever order that list comes, and only for files whose row
// still says what it said then: a record given to the wrong file would make two
// different files byte-identical, and "Remove the Others" would trash one.
TEST_F(DuplicateChecksTest, ChecksGoToTheSamplesAskedAboutByPositionWhileTheirFilesAreUnchanged) {
    TDuplicateChecks checks(FDB);
    for (const TAnalysedSample& sample : FAsSearched)
        checks.WriteHash(sample.Sample, StampOf(sample), "hash " + QByteArray::number(sample.Sample.Value()));
    checks.WriteVerdict(SampleId(1), StampOf(FAsSearched[0]), SampleId(2), StampOf(FAsSearched[1]), true, 1);
    checks.WriteVerdict(SampleId(4), StampOf(FAsSearched[3]), SampleId(2), StampOf(FAsSearched[1]), false, 1);
    checks.WriteVerdict(SampleId(3), StampOf(FAsSearched[2]), SampleId(4), StampOf(FAsSearched[3]), true, 1);
    checks.WriteSearched(SampleId(2), StampOf(FAsSearched[1]), 2);
    checks.WriteSearched(SampleId(3), StampOf(FAsSearched[2]), 2);
    checks.WriteSearched(SampleId(4), StampOf(FAsSearched[3]), 1); // by an older candidate rule

    // Sample 1 is not asked about, and sample 3's file changed since.
    TAnalysedSample changed = FAsSearched[2];
    changed.ModifiedDay += 1;
    const std::vector<TAnalysedSample> asked = {FAsSearched[3], FAsSearched[1], changed};

    EXPECT_EQ(checks.CurrentHashes(asked), std::vector<QByteArray>({"hash 4", "hash 2", QByteArray()}));
    const std::vector<TKnownVerdict> verdicts = checks.CurrentVerdicts(asked, 1);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].First, 1u); // sample 2, the lower identifier
    EXPECT_EQ(verdicts[0].Second, 0u);
    EXPECT_FALSE(verdicts[0].Near);
    EXPECT_EQ(checks.CurrentSearched(asked, 2), std::vector<bool>({false, true, false}));
}

TEST_F(DuplicateChecksTest, ALibraryThatNeverSearchedRemembersNothing) {
    FDB.Execute("DROP TABLE SampleContentHash; DROP TABLE SampleNearVerdict; DROP TABLE SampleNearSearch;");
    TDuplicateChecks checks(FDB);
    EXPECT_TRUE(checks.CurrentHashes(FAsSearched).empty());
    EXPECT_TRUE(checks.CurrentVerdicts(FAsSearched, 1).empty());
    EXPECT_EQ(checks.CurrentSearched(FAsSearched, 2), std::vector<bool>(4, false));
}

// A better comparison may find copies an earlier one missed: its verdicts that two
// files are one recording stand, those that they are two are asked again. A
// library from before comparisons were numbered has only verdicts of the first.
TEST_F(DuplicateChecksTest, OnlyAnEarlierComparisonsCopiesAreTaken) {
    for (const bool fromBefore : {false, true}) {
        SCOPED_TRACE(fromBefore ? "table without comparison numbers" : "numbered");
        FDB.Execute("DROP TABLE SampleNearVerdict;");
        if (fromBefore)
            FDB.Execute(
                "CREATE TABLE SampleNearVerdict (FirstID INTEGER NOT NULL, SecondID INTEGER NOT NULL,\n"
                "  FirstSize INTEGER NOT NULL, FirstModified REAL NOT NULL, SecondSize INTEGER NOT NULL,\n"
                "  SecondModified REAL NOT NULL, Near BOOLEAN NOT NULL, PRIMARY KEY (FirstID, SecondID));");
        else
            TDuplicateChecks::CreateIfMissing(FDB);
        TDuplicateChecks checks(FDB);
        bool oldTable = fromBefore;
        const auto write = [&](qint64 first, qint64 second, bool near, int comparison) {
            if (oldTable)
                FDB.Execute(
                    QStringLiteral("INSERT INTO SampleNearVerdict VALUES (%1, %2, %3, %4, %5, %6, %7);")
                        .arg(first)
                        .arg(second)
                        .arg(FAsSearched[size_t(first - 1)].Size)
                        .arg(FAsSearched[size_t(first - 1)].ModifiedDay, 0, 'f', 6)
                        .arg(FAsSearched[size_t(second - 1)].Size)
                        .arg(FAsSearched[size_t(second - 1)].ModifiedDay, 0, 'f', 6)
                        .arg(int(near))
                        .toUtf8());
            else
                checks.WriteVerdict(SampleId(first), StampOf(FAsSearched[size_t(first - 1)]),
                                    SampleId(second), StampOf(FAsSearched[size_t(second - 1)]), near,
                                    comparison);
        };
        write(1, 2, true, 1);
        write(1, 3, false, 1);
        if (!fromBefore)
            write(3, 4, false, 2);
        std::vector<std::tuple<size_t, size_t, bool>> found;
        for (const TKnownVerdict& verdict : checks.CurrentVerdicts(FAsSearched, 2))
            found.emplace_back(verdict.First, verdict.Second, verdict.Near);
        std::sort(found.begin(), found.end());
        using TFound = std::vector<std::tuple<size_t, size_t, bool>>;
        const TFound expected = fromBefore ? TFound{{0, 1, true}} : TFound{{0, 1, true}, {2, 3, false}};
        EXPECT_EQ(found, expected);
        // Made ready for the next search's verdicts, keeping those it has.
        TDuplicateChecks::CreateIfMissing(FDB);
        oldTable = false;
        write(2, 4, false, 2);
        EXPECT_EQ(checks.CurrentVerdicts(FAsSearched, 2).size(), fromBefore ? 2u : 3u);
    }
}

} // namespace
