/*
 * Checks how smart-group rules and groups turn into SQL WHERE conditions, first as exact text and
 * then by running them against a populated library. TSmartGroupRule builds one condition from an
 * item, a comparison and up to two values; TSmartGroup joins its rules with AND or OR, and the
 * query tests run its condition through SampleView. Both fixtures replace the process-wide session
 * start in SetUp and restore the saved value in TearDown, because the "during this session" clause
 * embeds that time. Further tests cover the display-name mappings, the enum ordinals, values that
 * are not integers, and relative dates in several time zones.
 */
#include "LibraryFixture.h"

#include "smartgroups/SmartGroup.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <ctime>

namespace {

// One expected translation: the item, the comparison, the two raw values and the exact WHERE text
// the rule must produce. Value2 is only used by range comparisons.
struct TClauseCase {
    TRuleItem Item;
    TRuleComparison Comparison;
    QString Value1;
    QString Value2;
    QString Clause;
};

// In LIKE patterns, %, _ and the escape character ¬ are each prefixed with ¬, and single quotes
// are doubled, so 50%_mix becomes '%50¬%¬_mix%'. Range bounds come out smallest first whatever the
// entry order: 4 and 2 give BETWEEN 2 AND 4, and -6 and -30 give BETWEEN -30 AND -6. Less-than
// tests on sample rate, tempo and Bpm also require a value above 0. Week counts become days, so 2
// weeks gives -14 days.
const TClauseCase ClauseCases[] = {
    {riName, rcContains, "50%_mix", "", "Name LIKE '%50¬%¬_mix%' ESCAPE '¬'"},
    {riName, rcContains, "a¬b", "", "Name LIKE '%a¬¬b%' ESCAPE '¬'"},
    {riName, rcDoesNotContain, "it's", "", "Name NOT LIKE '%it''s%' ESCAPE '¬'"},
    {riName, rcStartsWith, "kick", "", "Name LIKE 'kick%' ESCAPE '¬'"},
    {riExtension, rcEndsWith, "_x", "", "Extension LIKE '%¬_x' ESCAPE '¬'"},
    {riComment, rcIs, "it's", "", "Comment = 'it''s'"},
    {riFileType, rcIsNot, "WAV", "", "FileType <> 'WAV'"},
    {riChannels, rcIs, "2", "", "Channels = '2'"},
    {riSampleRate, rcIsLessThan, "44100", "", "(SampleRate < 44100 and SampleRate > 0)"},
    {riFileSize, rcIsLessThan, "1024", "", "FileSize < 1024"},
    {riRating, rcIsLessThanOrEqual, "3", "", "Rating <= 3"},
    {riTempo, rcIsLessThanOrEqual, "120", "", "(Tempo <= 120 and Tempo > 0)"},
    {riDuration, rcIsGreaterThan, "2000", "", "Duration > 2000"},
    {riFileSize, rcIsGreaterThan, "5368709120", "", "FileSize > 5368709120"}, // beyond 32 bits
    {riPreviewCount, rcIsGreaterThanOrEqual, "-3", "", "PreviewCount >= -3"},
    {riRating, rcIsInTheRange, "4", "2", "Rating BETWEEN 2 AND 4"},
    {riBitsPerSample, rcIsInTheRange, "8", "16", "BitsPerSample BETWEEN 8 AND 16"},
    {riCanPlay, rcIsTrue, "", "", "CanPlay = 1"},
    {riCanPlay, rcIsFalse, "", "", "CanPlay = 0"},
    {riAddedDateTime, rcIsInTheLastDays, "3", "",
     "AddedDateTime >= julianday('now', 'localtime', '-3 days')"},
    {riAddedDateTime, rcIsInTheLastWeeks, "2", "",
     "AddedDateTime >= julianday('now', 'localtime', '-14 days')"},
    {riModifiedDateTime, rcIsInTheLastMonths, "6", "",
     "ModifiedDateTime >= julianday('now', 'localtime', '-6 months')"},
    {riLastPreviewDateTime, rcIsNotInTheLastDays, "1", "",
     "LastPreviewDateTime < julianday('now', 'localtime', '-1 days')"},
    {riLastPreviewDateTime, rcIsNotInTheLastWeeks, "1", "",
     "LastPreviewDateTime < julianday('now', 'localtime', '-7 days')"},
    {riModifiedDateTime, rcIsNotInTheLastMonths, "12", "",
     "ModifiedDateTime < julianday('now', 'localtime', '-12 months')"},
    {riLastPreviewDateTime, rcIsDuringThisSession, "", "",
     "LastPreviewDateTime >= julianday('2013-04-29 09:05:07.042')"},
    {riComment, rcIsEmpty, "", "", "Comment = \"\""},
    {riPath, rcIsNotEmpty, "", "", "Path <> \"\""},
    {riGroupID, rcIsNot, "3", "", "ID in (SELECT SampleID FROM SampleGroupSample WHERE SampleGroupID = 3)"},
    {riTagID, rcIs, "7", "", "ID in (SELECT SampleID FROM SampleTag WHERE TagID = 7)"},
    // The analysis's values, as SampleInfoView gives them: numbers compare as numbers.
    {riKey, rcIs, "21", "", "KeyIndex = 21"},
    {riRootNote, rcIsNot, "9", "", "RootPitch <> 9"},
    {riCategory, rcIs, "snare", "", "Category = 'snare'"},
    {riLoudness, rcIsGreaterThan, "-20", "", "Loudness > -20"},
    {riLoudness, rcIsInTheRange, "-6", "-30", "Loudness BETWEEN -30 AND -6"},
    {riAnyTempo, rcIsLessThan, "100", "", "(Bpm < 100 and Bpm > 0)"},
};

// Keeps the session start of the run intact for other tests.
class SmartGroupClauses : public ::testing::Test {
protected:
    // Pins the session start to a fixed instant so the rcIsDuringThisSession row can name it to
    // the millisecond; FSaved keeps the run's own value for TearDown.
    void SetUp() override {
        FSaved = SessionStart();
        SetSessionStart(QDateTime(QDate(2013, 4, 29), QTime(9, 5, 7, 42)));
    }
    void TearDown() override { SetSessionStart(FSaved); }
    QDateTime FSaved;
};

} // namespace

// The expected clause is streamed on failure, which identifies the failing row among the many
// checked in this one test.
TEST_F(SmartGroupClauses, EachRuleGivesItsTabulatedCondition) {
    for (const TClauseCase& test : ClauseCases) {
        const TSmartGroupRule rule(test.Item, test.Comparison, test.Value1, test.Value2);
        EXPECT_EQ(rule.AsWhereClause(), test.Clause) << test.Clause.toStdString();
    }
}

TEST_F(SmartGroupClauses, GroupsJoinRulesWithoutParentheses) {
    TSmartGroup group;
    // A group without rules gives an empty string, not a condition.
    EXPECT_EQ(group.AsWhereClause(), QString());
    group.SetComparisonType(ctOr);
    group.AddRule(riRating, rcIs, QStringLiteral("5"), QString());
    group.AddRule(riComment, rcIsNotEmpty, QString(), QString());
    // Rules are joined in the order they were added. Each rule keeps its own parentheses, but the
    // group adds none around the OR.
    EXPECT_EQ(group.AsWhereClause(), QStringLiteral("Rating = '5' OR Comment <> \"\""));
    // Changing the comparison type rewrites the joiner between all rules, the earlier ones
    // included, as the next expectation shows.
    group.SetComparisonType(ctAnd);
    group.AddRule(riSampleRate, rcIsLessThan, QStringLiteral("8000"), QString());
    EXPECT_EQ(group.AsWhereClause(),
              QStringLiteral("Rating = '5' AND Comment <> \"\" AND (SampleRate < 8000 and SampleRate > 0)"));
    EXPECT_EQ(group.RuleCount(), 3);
    // GetRule counts from 0, so index 1 is the second rule added.
    EXPECT_EQ(group.GetRule(1)->Item(), riComment);
    group.ClearRules();
    EXPECT_EQ(group.RuleCount(), 0);

    // The single-rule constructor defaults to ctAnd and an empty Value2. Its path equality is
    // written twice, once with COLLATE BINARY, which makes the match case-sensitive: the query
    // tests find nothing for '/samples/fills/' when the folder is stored as '/samples/Fills/'.
    const TSmartGroup node(riPath, rcIs, QStringLiteral("/samples/"));
    EXPECT_EQ(node.ComparisonType(), ctAnd);
    EXPECT_EQ(node.GetRule(0)->Value2(), QString());
    EXPECT_EQ(node.AsWhereClause(),
              QStringLiteral("(Path = '/samples/' AND Path = '/samples/' COLLATE BINARY)"));
}

// Every value that must be an integer is converted before any SQL is built. Text that would extend
// the query, a decimal, an empty string, a non-numeric second bound and a number beyond 64 bits
// all throw EConvertError.
TEST_F(SmartGroupClauses, NumbersThatAreNoIntegersRaiseInsteadOfMakingSql) {
    const TSmartGroupRule rules[] = {
        {riRating, rcIsGreaterThan, "3 OR 1=1"},
        {riDuration, rcIsLessThan, "2.5"},
        {riGroupID, rcIs, "3); DROP TABLE Sample; --"},
        {riTagID, rcIs, ""},
        {riRating, rcIsInTheRange, "1", "x"},
        {riAddedDateTime, rcIsInTheLastDays, "99999999999999999999"}, // beyond 64 bits
        {TRuleItem(19), rcIs, "x"},
        {riName, TRuleComparison(22), "x"}};
    for (const TSmartGroupRule& rule : rules)
        EXPECT_THROW(rule.AsWhereClause(), EConvertError) << rule.Value1().toStdString();
    // Checks the message text for one case. The loop above already requires the throw, so this
    // block only inspects the text.
    try {
        TSmartGroupRule(riRating, rcIsGreaterThan, QStringLiteral("abc")).AsWhereClause();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

// Each item name, upper-cased, must map back to its ordinal, so the lookup ignores case. An
// unknown name falls back to riName, and an empty comparison name falls back to rcIs.
TEST(SmartGroupNames, DisplayNamesMapBothWaysIgnoringCase) {
    for (int item = 0; item < RuleItemCount; ++item)
        EXPECT_EQ(StringToRuleItem(RuleItemToString(TRuleItem(item)).toUpper()), item);
    for (int comparison = 0; comparison < RuleComparisonCount; ++comparison)
        EXPECT_EQ(StringToRuleComparison(RuleComparisonToString(TRuleComparison(comparison))), comparison);
    EXPECT_EQ(RuleItemToString(riFileSize), QStringLiteral("File size (KB)"));
    EXPECT_EQ(RuleComparisonToString(rcIsNotInTheLastMonths), QStringLiteral("is not in the last n months"));
    EXPECT_EQ(StringToRuleItem(QStringLiteral("no such item")), riName);
    EXPECT_EQ(StringToRuleComparison(QStringLiteral("")), rcIs);
    // Stored ordinals: the last of each list and a few in between.
    EXPECT_EQ(int(riTempo), 18);
    EXPECT_EQ(int(riKey), 19);
    EXPECT_EQ(int(riRootNote), 23);
    EXPECT_EQ(int(riTagID), 17);
    EXPECT_EQ(int(rcIsNotEmpty), 21);
    EXPECT_EQ(int(rcIsDuringThisSession), 19);
    EXPECT_EQ(int(ctOr), 1);
}

// Every clause runs against a real library and selects exactly the intended samples.
class SmartGroupQueries : public TLibraryTest {
protected:
    // The session starts an hour before now. Of the samples previewed 10, 30 and 120 minutes ago,
    // only the first two count as this session.
    void SetUp() override {
        TLibraryTest::SetUp();
        FSaved = SessionStart();
        const QDateTime now = QDateTime::currentDateTime();
        SetSessionStart(now.addSecs(-3600));
        struct TRow {
            const char* Name;
            int Rate, Rating, Size;
            double Tempo;
            const char* Comment;
            int AddedDaysAgo, PreviewMinutesAgo;
        };
        // The rows sit on both sides of each tested bound. They include a zero sample rate, zero
        // tempos, names with LIKE wildcards, the escape character, an emoji outside the BMP and a
        // quote-injection text, with added dates from 1 to 400 days back.
        const TRow rows[] = {
            {"Kick 01", 44100, 5, 500, 0, "", 1, 10},
            {"50%_mix loop", 22050, 3, 2000, 120, "it's", 20, 120},
            {"50a_mix", 0, 0, 0, 90, "", 400, 0},
            {"not ¬ sign", 48000, 2, 100, 0, "x", 3, 0},
            {"drum 🥁 fill", 8000, 4, 3000, 140, "", 10, 30},
            {"x' OR 1=1 --", 11025, 1, 10, 0, "", 100, 0},
        };
        for (const TRow& row : rows) {
            TTestSample sample;
            sample.Name = QString::fromUtf8(row.Name);
            sample.SampleRate = row.Rate;
            sample.Rating = row.Rating;
            sample.FileSize = row.Size;
            sample.Tempo = row.Tempo;
            sample.Comment = QString::fromUtf8(row.Comment);
            sample.Added = now.addDays(-row.AddedDaysAgo);
            // A PreviewMinutesAgo of 0 leaves the preview time as an invalid QDateTime, so those
            // rows never fall within the session.
            sample.LastPreview =
                row.PreviewMinutesAgo ? now.addSecs(-60 * row.PreviewMinutesAgo) : QDateTime();
            // Only the 8000 Hz row, 'drum 🥁 fill', lives in the Fills folder, which gives the path
            // tests a single mixed-case folder to find.
            sample.Path =
                row.Rate == 8000 ? QStringLiteral("/samples/Fills/") : QStringLiteral("/samples/Drums/");
            FIDs.append(AddSample(sample));
        }
        // 'odd' gets a custom file type and a path outside /samples/. The cases expect it alone
        // for CanPlay false, for file type 'unplayable' and for paths starting with '/other'.
        FDB.FileTypes().AddCustom({QStringLiteral("Unplayable"), QStringLiteral("xyz")});
        TTestSample unplayable;
        unplayable.Name = QStringLiteral("odd");
        unplayable.FileTypeID = 8;
        unplayable.Path = QStringLiteral("/other/");
        FIDs.append(AddSample(unplayable));
        // FIDs keeps insertion order, so index 1 is '50%_mix loop' and index 4 is 'drum 🥁 fill'.
        // These are the only members of group 1 and tag 5.
        FDB.Groups().AddSample(GroupId(1), SampleId(FIDs[1]));
        FDB.Tags().AddSampleTag(SampleId(FIDs[4]), TagId(5));
    }
    void TearDown() override {
        SetSessionStart(FSaved);
        TLibraryTest::TearDown();
    }
    // The SQL has no ORDER BY, so the names are sorted here. Each expected list is sorted the same
    // way before the comparison.
    QStringList Select(const TSmartGroup& group) {
        QStringList names =
            QueryTexts(QStringLiteral("SELECT Name FROM SampleView WHERE ") + group.AsWhereClause());
        std::sort(names.begin(), names.end());
        return names;
    }

    QDateTime FSaved;
    QList<qint64> FIDs;
};

TEST_F(SmartGroupQueries, ClausesAreValidSqlThatSelectTheIntendedRows) {
    struct TCase {
        TRuleItem Item;
        TRuleComparison Comparison;
        const char* Value1;
        const char* Value2;
        QStringList Names;
    };
    // A sample rate below 22050 selects the 8000 and 11025 Hz rows but not '50a_mix' at 0 Hz,
    // because of the > 0 guard. "In the last 2 weeks" keeps rows added 1, 3 and 10 days ago and
    // drops the one at 20. 'KICK' and 'IT'S' still match, but path matches are case-sensitive, so
    // rcIsNot with '/samples/drums/' keeps every row.
    const TCase cases[] = {
        {riName, rcContains, "50%_mix", "", {"50%_mix loop"}},
        {riName, rcContains, "¬", "", {"not ¬ sign"}},
        {riName, rcContains, "🥁", "", {"drum 🥁 fill"}},
        {riName, rcStartsWith, "KICK", "", {"Kick 01"}},
        {riName, rcEndsWith, "_mix", "", {"50a_mix"}},
        {riName, rcIs, "x' OR 1=1 --", "", {"x' OR 1=1 --"}},
        {riName, rcDoesNotContain, "m", "", {"Kick 01", "not ¬ sign", "odd", "x' OR 1=1 --"}},
        {riComment, rcIs, "IT'S", "", {"50%_mix loop"}},
        {riComment, rcIsNotEmpty, "", "", {"50%_mix loop", "not ¬ sign"}},
        {riSampleRate, rcIsLessThan, "22050", "", {"drum 🥁 fill", "x' OR 1=1 --"}},
        {riFileSize, rcIsLessThan, "100", "", {"50a_mix", "x' OR 1=1 --"}},
        {riTempo, rcIsLessThanOrEqual, "120", "", {"50%_mix loop", "50a_mix"}},
        {riRating, rcIsInTheRange, "4", "2", {"50%_mix loop", "drum 🥁 fill", "not ¬ sign"}},
        {riRating, rcIs, "5", "", {"Kick 01"}},
        {riCanPlay, rcIsFalse, "", "", {"odd"}},
        {riFileType, rcIs, "unplayable", "", {"odd"}},
        {riAddedDateTime, rcIsInTheLastWeeks, "2", "", {"Kick 01", "drum 🥁 fill", "not ¬ sign"}},
        {riAddedDateTime, rcIsNotInTheLastMonths, "12", "", {"50a_mix", "odd"}},
        {riLastPreviewDateTime, rcIsDuringThisSession, "", "", {"Kick 01", "drum 🥁 fill"}},
        {riGroupID, rcIs, "1", "", {"50%_mix loop"}},
        {riTagID, rcIs, "5", "", {"drum 🥁 fill"}},
        {riPath, rcIs, "/samples/Fills/", "", {"drum 🥁 fill"}},
        {riPath, rcIs, "/samples/fills/", "", {}}, // folders differ by case
        {riPath, rcStartsWith, "/samples/f", "", {}},
        {riPath, rcStartsWith, "/samples/F", "", {"drum 🥁 fill"}},
        {riPath,
         rcIsNot,
         "/samples/drums/",
         "",
         {"drum 🥁 fill", "odd", "Kick 01", "50%_mix loop", "50a_mix", "not ¬ sign", "x' OR 1=1 --"}},
        {riPath, rcStartsWith, "/other", "", {"odd"}},
    };
    // Each case runs alone in a fresh group, and the streamed clause shows which SQL returned the
    // wrong rows.
    for (const TCase& test : cases) {
        TSmartGroup group;
        group.AddRule(test.Item, test.Comparison, QString::fromUtf8(test.Value1),
                      QString::fromUtf8(test.Value2));
        QStringList expected = test.Names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Select(group), expected) << group.AsWhereClause().toStdString();
    }

    // With OR, rating 5 picks 'Kick 01', and a non-empty comment picks the rows commented "it's"
    // and "x". With AND, of the two names containing 'mix' only '50a_mix' has a tempo (90) below
    // 100.
    TSmartGroup any;
    any.SetComparisonType(ctOr);
    any.AddRule(riRating, rcIs, QStringLiteral("5"), QString());
    any.AddRule(riComment, rcIsNotEmpty, QString(), QString());
    EXPECT_EQ(Select(any), QStringList({"50%_mix loop", "Kick 01", "not ¬ sign"}));
    TSmartGroup all;
    all.AddRule(riName, rcContains, QStringLiteral("mix"), QString());
    all.AddRule(riTempo, rcIsLessThan, QStringLiteral("100"), QString());
    EXPECT_EQ(Select(all), QStringList({"50a_mix"}));
}

namespace {

// A time zone for the length of a test; the C library reads TZ again only on tzset().
class TScopedTimeZone {
public:
    // TScopedEnv sets TZ for the object's lifetime, and tzset makes the C library apply it at
    // once.
    explicit TScopedTimeZone(const char* zone) : FEnv("TZ", QString::fromLatin1(zone)) { tzset(); }
    ~TScopedTimeZone() { tzset(); }

private:
    TScopedEnv FEnv;
};

class RelativeDates : public TLibraryTest {};

} // namespace

// Dates are stored in local time, so "in the last day" must count back from the
// local now as well, in every zone: rows hours apart, not days, show the offset.
TEST_F(RelativeDates, CountBackFromTheLocalNowInEveryTimeZone) {
    // Both samples come from the same TTestSample and differ only in name. Their preview times are
    // written by SQL inside each zone.
    TTestSample sample;
    sample.Name = QStringLiteral("20 hours ago");
    const qint64 recent = AddSample(sample);
    sample.Name = QStringLiteral("30 hours ago");
    const qint64 older = AddSample(sample);
    const TSmartGroup today(riLastPreviewDateTime, rcIsInTheLastDays, QStringLiteral("1"));
    const TSmartGroup notToday(riLastPreviewDateTime, rcIsNotInTheLastDays, QStringLiteral("1"));
    // POSIX zone strings need no time zone database: west of UTC, east of it, and the extremes.
    for (const char* zone : {"UTC0", "LAX8", "JST-9", "BAK12", "KIR-14"}) {
        SCOPED_TRACE(zone);
        const TScopedTimeZone timeZone(zone);
        // Stored as a preview stores it: local time, here so many hours ago.
        FDB.Execute16(QStringLiteral("UPDATE Sample SET LastPreviewDateTime = julianday('now', 'localtime', "
                                     "'-20 hours') WHERE ID = %1")
                          .arg(recent));
        FDB.Execute16(QStringLiteral("UPDATE Sample SET LastPreviewDateTime = julianday('now', 'localtime', "
                                     "'-30 hours') WHERE ID = %1")
                          .arg(older));
        // The rows lie 20 and 30 hours back, on either side of the 24-hour mark. Every non-UTC
        // offset tried is 8 hours or more, so mixing UTC with local time would put a row on the
        // wrong side: 20 + 8 is already 28.
        EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM SampleView WHERE ") + today.AsWhereClause()),
                  QStringList{QStringLiteral("20 hours ago")});
        EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM SampleView WHERE ") + notToday.AsWhereClause()),
                  QStringList{QStringLiteral("30 hours ago")});
    }
}
