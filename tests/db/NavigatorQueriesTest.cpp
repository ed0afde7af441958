#include "LibraryFixture.h"

#include "db/NavigatorQueries.h"

namespace {

using NavigatorQueriesTest = TLibraryTest;

// The format nodes list each value the library holds once, ascending, without 0
// (nothing recorded): however the values lie in the table.
TEST_F(NavigatorQueriesTest, FormatValuesAreDistinctAscendingAndNonZero) {
    const struct {
        const char* Case;
        QList<int> Channels;
        QList<int> Expected;
    } cases[] = {
        {"empty library", {}, {}},
        {"only unrecorded values", {0, 0}, {}},
        {"one value", {2, 2, 2}, {2}},
        {"zeros, repeats and gaps in any order", {6, 0, 2, 1, 2, 0, 6, 8}, {1, 2, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        FDB.Execute("DELETE FROM Sample");
        for (const int channels : c.Channels) {
            TTestSample sample;
            sample.Name = QStringLiteral("S%1").arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")));
            sample.Channels = channels;
            sample.BitsPerSample = channels * 8;
            AddSample(sample);
        }
        EXPECT_EQ(DistinctChannelCounts(FDB), c.Expected);
        QList<int> bits;
        for (const int channels : c.Expected)
            bits.append(channels * 8);
        EXPECT_EQ(DistinctBitDepths(FDB), bits);
    }
}

} // namespace
