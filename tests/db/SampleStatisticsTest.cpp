#include "LibraryFixture.h"

#include "db/SQLite3Error.h"
#include "db/SampleStatistics.h"

namespace {

class SampleStatisticsTest : public TLibraryTest {};

TEST_F(SampleStatisticsTest, CountsEachValueInOrder) {
    FDB.FileTypes().AddCustom({QStringLiteral("Tracker"), QStringLiteral("mod")}); // custom types do not play
    const int tracker = int(QueryInt(QStringLiteral("SELECT ID FROM FileType WHERE Name = 'Tracker'")));
    const std::pair<int, int> samples[] = {{48000, 1}, {44100, 1}, {48000, 1}, {0, 1}, {96000, tracker}};
    for (const auto& [rate, fileType] : samples) {
        TTestSample sample;
        sample.SampleRate = rate;
        sample.FileTypeID = fileType;
        AddSample(sample);
    }
    TSampleStatisticsQuery query(FDB, QStringLiteral("SampleRate"));
    const std::vector<TStatisticsRow> rows = query.Run();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Value, QStringLiteral("0"));
    EXPECT_EQ(rows[1].Value, QStringLiteral("44100"));
    EXPECT_EQ(rows[2].Value, QStringLiteral("48000"));
    EXPECT_EQ(rows[2].Count, 2);
}

// The column is put into the statement's text, so only the chart's own columns may be.
TEST_F(SampleStatisticsTest, RefusesAnyOtherColumn) {
    for (const char* column : {"Name", "", "Rating; DROP TABLE Sample", "rating"})
        EXPECT_THROW(TSampleStatisticsQuery(FDB, QLatin1String(column)), EDatabaseError) << column;
}

TEST_F(SampleStatisticsTest, ACancelledQueryGivesNothing) {
    AddSample({});
    TSampleStatisticsQuery query(FDB, QStringLiteral("Channels"));
    query.Cancel();
    EXPECT_TRUE(query.Run().empty());
}

} // namespace
