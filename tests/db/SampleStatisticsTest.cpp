/*
 * Tests the query that counts samples per value of one chart column. Rows come back ordered by
 * value. For the analysis columns, samples without a value are counted last. Column names outside
 * the chart's own set are refused when the query is built, and a query cancelled before it runs
 * returns no rows.
 */
#include "LibraryFixture.h"

#include "db/LibraryFixUps.h"
#include "db/SQLite3Error.h"
#include "db/SampleDB.h"
#include "db/SampleStatistics.h"

namespace {

class SampleStatisticsTest : public TLibraryTest {};

TEST_F(SampleStatisticsTest, CountsEachValueInOrder) {
    // The sample at 96000 uses this type, and its absence from the three rows shows that samples
    // of this type are not counted.
    FDB.FileTypes().AddCustom({QStringLiteral("Tracker"), QStringLiteral("mod")}); // custom types do not play
    const int tracker = int(QueryInt(QStringLiteral("SELECT ID FROM FileType WHERE Name = 'Tracker'")));
    // Each pair is a sample rate and a file type. Rate 0 counts as a value of its own and sorts
    // first.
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
    // Two samples share 48000, so the last row counts 2.
    EXPECT_EQ(rows[2].Count, 2);
}

// The analysis's charts list the samples without a value last, as the remainder.
TEST_F(SampleStatisticsTest, AnalysisChartsCountSamplesWithoutAValueLast) {
    ApplyLibraryFixUps(FDB);
    const char* categories[] = {"snare", "", "kick", "snare"};
    std::vector<TStoredAnalysis> analyses;
    for (const char* category : categories) {
        TStoredAnalysis analysis;
        analysis.Sample = SampleId(AddSample());
        analysis.Version = 1;
        analysis.Category = QLatin1String(category);
        // Only the empty category gets no key. With the sample that is never analysed, two samples
        // have no key ("-1=2") and two have no category ("=2"), while three share key 21.
        if (*category)
            analysis.KeyIndex = 21;
        analyses.push_back(analysis);
    }
    AddSample(); // not analysed yet
    FDB.Analyses().Write(analyses);
    const auto counted = [&](const char* column) {
        QStringList texts;
        for (const TStatisticsRow& row : TSampleStatisticsQuery(FDB, QLatin1String(column)).Run())
            texts.append(row.Value + QLatin1Char('=') + QString::number(row.Count));
        return texts;
    };
    EXPECT_EQ(counted("Category"), QStringList({"kick=1", "snare=2", "=2"}));
    EXPECT_EQ(counted("KeyIndex"), QStringList({"21=3", "-1=2"}));
}

// The column is put into the statement's text, so only the chart's own columns may be.
TEST_F(SampleStatisticsTest, RefusesAnyOtherColumn) {
    // Lowercase "rating" is among the refused names, so the check tells letter case apart.
    for (const char* column : {"Name", "", "Rating; DROP TABLE Sample", "rating"})
        EXPECT_THROW(TSampleStatisticsQuery(FDB, QLatin1String(column)), EDatabaseError) << column;
}

TEST_F(SampleStatisticsTest, ACancelledQueryGivesNothing) {
    AddSample({});
    TSampleStatisticsQuery query(FDB, QStringLiteral("Channels"));
    // Cancel comes before Run, and the query still returns no rows.
    query.Cancel();
    EXPECT_TRUE(query.Run().empty());
}

} // namespace
