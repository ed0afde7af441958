/*
 * Tests the navigator's library queries on a fresh library per test: the distinct channel counts
 * and bit depths behind the format nodes, and the outline that decides how the closed Locations
 * branch is drawn. Each table-driven case first empties the table it fills, so the cases within
 * one test never see each other's rows.
 */
#include "LibraryFixture.h"

#include "core/SqlText.h"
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
            // Names come from the current row count (S0, S1, ...), so each sample in a case gets
            // its own name.
            sample.Name = QStringLiteral("S%1").arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")));
            sample.Channels = channels;
            // Bit depth is tied to the channel count, so one case list checks both queries; the
            // case {1, 2, 6, 8} expects depths {8, 16, 48, 64}.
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

// The closed Locations branch is drawn from the outline, before any folder is
// read: it must say what the folders themselves would.
TEST_F(NavigatorQueriesTest, TheLocationsOutlineTellsWhatTheFoldersWould) {
    const struct {
        const char* Case;
        QStringList Folders;
        bool HasRoot;
        bool RootHasChildren;
    } cases[] = {
        {"no folders", {}, false, false},
        {"the root alone", {"/"}, true, false},
        {"the root written twice", {"/", "//"}, true, false},
        {"a folder below the root", {"/Samples/"}, true, true},
        {"only folders this program does not record", {"Samples/", "-x/"}, false, false},
        {"steps beginning with a digit, a capital, a letter beyond ASCII",
         {"/0/", "/Kicks/", "/\u00e4/"},
         true,
         true},
        {"a folder beside ones not recorded", {"-x/", "/a/", "~/"}, true, true},
    };
    // Folders whose text does not start with '/' count as not recorded. On their own they give no
    // root, and next to a recorded folder they add nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        FDB.Execute("DELETE FROM Path");
        for (const QString& folder : c.Folders)
            FDB.Execute16(QStringLiteral("INSERT INTO Path (Name) VALUES (%1)").arg(QuotedStr(folder)));
        const TLocationsOutline outline = LocationsOutline(FDB);
        EXPECT_EQ(outline.HasRoot, c.HasRoot);
        EXPECT_EQ(outline.RootHasChildren, c.RootHasChildren);
    }
}

} // namespace
