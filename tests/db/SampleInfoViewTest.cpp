// What the content analysis and the user's corrections add to each sample
// (SampleInfoView): the values shown and the smart groups over them, on a real
// library with analysis rows.
#include "LibraryFixture.h"

#include "db/LibraryFixUps.h"
#include "db/SampleInfoView.h"
#include "db/SampleListQuery.h"
#include "smartgroups/SmartGroup.h"

#include <algorithm>
#include <optional>

namespace {

// One sample as the tests need it: its file values, its analysis result and its user correction.
// An empty optional means the analysis found no such value, and Analysed false writes no analysis
// row at all.
struct TAnalysedRow {
    const char* Name;
    double FileTempo = 0;
    int RootNote = 0; // MIDI, 0 = none
    bool Analysed = true;
    // A non-empty Error marks the file as unreadable; none of the values stored with it may show.
    QString Error;
    std::optional<double> Tempo;
    std::optional<int> KeyIndex;
    std::optional<int> PitchClass;
    QString Category;
    std::optional<double> Loudness;
    // In the rows below its three fields are tempo, key index and category, as {170.0, {}, {}},
    // {{}, 0, {}} and {{}, {}, "clap"} show.
    TSampleCorrection Correction;
};

// Builds one library with fix-ups applied and a fixed set of analysed samples, and maps each
// sample name to its ID for the tests.
class SampleInfoViewTest : public TLibraryTest {
protected:
    void SetUp() override {
        TLibraryTest::SetUp();
        // The fix-ups create the tables the analyses and corrections are written to;
        // ALibraryWithoutAnalysisTablesListsItsSamples shows a library without them.
        ApplyLibraryFixUps(FDB);
        // The rows cover loudness values on both sides of -20 and at the silence level. They cover
        // categories, tempos and keys from the file, the analysis and the user. They include an
        // unreadable file whose values must not show.
        const TAnalysedRow rows[] = {
            {"Snare loud", 0, 0, true, {}, {}, {}, {}, QStringLiteral("snare"), -12.0, {}},
            {"Snare quiet", 0, 0, true, {}, {}, {}, {}, QStringLiteral("snare"), -25.0, {}},
            {"Snare silent", 0, 0, true, {}, {}, {}, {}, QStringLiteral("snare"), {}, {}},
            {"Snare whisper", 0, 0, true, {}, {}, {}, {}, QStringLiteral("snare"), -75.0, {}}, // silent too
            {"Snare at the bound", 0, 0, true, {}, {}, {}, {}, QStringLiteral("snare"), -20.0, {}},
            {"Kick loud", 0, 0, true, {}, {}, {}, {}, QStringLiteral("kick"), -8.0, {}},
            {"Snare called clap",
             0,
             0,
             true,
             {},
             {},
             {},
             {},
             QStringLiteral("snare"),
             -10.0,
             {{}, {}, QStringLiteral("clap")}},
            {"Kick called snare",
             0,
             0,
             true,
             {},
             {},
             {},
             {},
             QStringLiteral("kick"),
             -15.0,
             {{}, {}, QStringLiteral("snare")}},
            {"Not analysed", 0, 0, false, {}, {}, {}, {}, {}, {}, {}},
            {"Unreadable",
             0,
             0,
             true,
             QStringLiteral("cannot decode"),
             99.0,
             3,
             {},
             QStringLiteral("snare"),
             -5.0,
             {}},
            {"Loop with file tempo", 120, 0, true, {}, 60.0, {}, {}, {}, {}, {}},
            {"Loop detected", 0, 0, true, {}, 95.5, {}, {}, {}, {}, {}},
            {"Loop corrected", 120, 0, true, {}, 118.0, {}, {}, {}, {}, {170.0, {}, {}}},
            {"In A minor", 0, 0, true, {}, {}, 21, {}, {}, {}, {}},
            {"Key corrected", 0, 0, true, {}, {}, 21, {}, {}, {}, {{}, 0, {}}},
            {"File root D", 0, 62, true, {}, {}, 21, {}, {}, {}, {}},
            {"Note E", 0, 0, true, {}, {}, {}, 4, {}, {}, {}},
        };
        for (const TAnalysedRow& row : rows)
            Add(row);
    }

    void Add(const TAnalysedRow& row) {
        TTestSample sample;
        sample.Name = QString::fromUtf8(row.Name);
        sample.Tempo = row.FileTempo;
        sample.RootNote = row.RootNote;
        // IDs follow insertion order; FIDs lets tests name samples instead of numbering them.
        const SampleId id(AddSample(sample));
        FIDs[sample.Name] = id;
        // Samples that are not analysed get no analysis row, which leaves KeyIndex at -1 and
        // BpmSource at vsNone.
        if (row.Analysed) {
            TStoredAnalysis analysis;
            analysis.Sample = id;
            analysis.Version = 1;
            analysis.Error = row.Error;
            analysis.Tempo = row.Tempo;
            analysis.KeyIndex = row.KeyIndex;
            analysis.PitchClass = row.PitchClass;
            analysis.Category = row.Category;
            analysis.Loudness = row.Loudness;
            // Every analysed row carries the same two-byte thumbnail, so a test can compare it
            // byte for byte.
            analysis.Thumbnail = QByteArray("\x81\x7f", 2);
            analysis.Analysed = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
            FDB.Analyses().Write({analysis});
        }
        // The correction is set for every row, empty ones included.
        // DeletingASampleDeletesItsCorrection finds two of the four non-empty corrections left, so
        // an empty correction stores no row.
        FDB.Corrections().Set(id, row.Correction);
    }

    // Sorting the names makes each expected list independent of the order the query returns.
    QStringList Select(const TSmartGroup& group) {
        QStringList names;
        for (const qint64 id : SelectSampleIDs(FDB, SampleListSql(group.AsWhereClause(), soName, false)))
            names.append(FDB.Samples().Data(SampleId(id))->Name);
        std::sort(names.begin(), names.end());
        return names;
    }

    PSampleData Data(const char* name) { return FDB.Samples().Data(FIDs.value(QString::fromUtf8(name))); }

    QHash<QString, SampleId> FIDs;
};

// Copies each rule's fields into AddRule, so cases can write their rules as brace lists.
TSmartGroup Group(std::initializer_list<TSmartGroupRule> rules) {
    TSmartGroup group;
    for (const TSmartGroupRule& rule : rules)
        group.AddRule(rule.Item(), rule.Comparison(), rule.Value1(), rule.Value2());
    return group;
}

} // namespace

// The user's value wins over the file's, and the file's over the detected one;
// samples without a value (not analysed, unreadable, silent) match no comparison.
TEST_F(SampleInfoViewTest, SmartGroupsSelectByTheValuesShown) {
    // A worked case: in snare above -20 LUFS, Snare called clap (-10) drops out through its user
    // category, while Kick called snare (-15) comes in through its own. Snare at the bound (-20)
    // fails the strict comparison, and Unreadable (-5) has no values to match.
    const struct {
        const char* What;
        TSmartGroup Group;
        QStringList Names;
    } cases[] = {
        {"snare above -20 LUFS",
         Group({{riCategory, rcIs, QStringLiteral("snare")},
                {riLoudness, rcIsGreaterThan, QStringLiteral("-20")}}),
         {QStringLiteral("Kick called snare"), QStringLiteral("Snare loud")}},
        {"the user's category",
         Group({{riCategory, rcIs, QStringLiteral("clap")}}),
         {QStringLiteral("Snare called clap")}},
        {"quieter than -20 LUFS, and not silent",
         Group({{riLoudness, rcIsLessThan, QStringLiteral("-20")}}),
         {QStringLiteral("Snare quiet")}},
        {"loudness range",
         Group({{riLoudness, rcIsInTheRange, QStringLiteral("-9"), QStringLiteral("-20")}}),
         {QStringLiteral("Kick called snare"), QStringLiteral("Snare at the bound"),
          QStringLiteral("Snare called clap"), QStringLiteral("Snare loud")}},
        {"the file's tempo over the detected one",
         Group({{riAnyTempo, rcIsInTheRange, QStringLiteral("100"), QStringLiteral("139")}}),
         {QStringLiteral("Loop with file tempo")}},
        {"the detected tempo",
         Group({{riAnyTempo, rcIsLessThan, QStringLiteral("100")}}),
         {QStringLiteral("Loop detected")}},
        {"the user's tempo",
         Group({{riAnyTempo, rcIsGreaterThan, QStringLiteral("160")}}),
         {QStringLiteral("Loop corrected")}},
        {"the stored tempo alone, as before",
         Group({{riTempo, rcIs, QStringLiteral("120")}}),
         {QStringLiteral("Loop corrected"), QStringLiteral("Loop with file tempo")}},
        {"a detected key",
         Group({{riKey, rcIs, QStringLiteral("21")}}),
         {QStringLiteral("File root D"), QStringLiteral("In A minor")}},
        {"the user's key", Group({{riKey, rcIs, QStringLiteral("0")}}), {QStringLiteral("Key corrected")}},
        {"root of the detected key",
         Group({{riRootNote, rcIs, QStringLiteral("9")}}),
         {QStringLiteral("In A minor")}},
        {"the file's root note",
         Group({{riRootNote, rcIs, QStringLiteral("2")}}),
         {QStringLiteral("File root D")}},
        {"a one-shot's note", Group({{riRootNote, rcIs, QStringLiteral("4")}}), {QStringLiteral("Note E")}},
    };
    // The loudness range is given high to low, -9 then -20, and still takes in -10, -12, -15 and
    // the bound -20 itself, while Kick loud at -8 stays out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Key 21 gives root 9 for In A minor. File root D, with the same key, takes its root from
        // MIDI note 62 instead (62 mod 12 = 2). Loop corrected appears in the riTempo case because
        // riTempo reads only the stored file tempo, 120.
        EXPECT_EQ(Select(c.Group), c.Names);
    }
}

// Bpm and its source follow the file over the analysis, while DetectedTempo still keeps the
// analysis's 60 beside the file's 120.
TEST_F(SampleInfoViewTest, EachValueComesWithItsSource) {
    EXPECT_EQ(Data("Loop with file tempo")->Bpm, 120);
    EXPECT_EQ(Data("Loop with file tempo")->BpmSource, vsFile);
    EXPECT_EQ(Data("Loop with file tempo")->DetectedTempo, 60);
    EXPECT_EQ(Data("Loop detected")->BpmSource, vsDetected);
    EXPECT_EQ(Data("Loop corrected")->Bpm, 170);
    EXPECT_EQ(Data("Loop corrected")->BpmSource, vsUser);
    EXPECT_EQ(Data("Key corrected")->KeyIndex, 0);
    EXPECT_EQ(Data("Key corrected")->KeySource, vsUser);
    EXPECT_EQ(Data("Snare called clap")->Category, QStringLiteral("clap"));
    EXPECT_EQ(Data("Snare called clap")->CategorySource, vsUser);
    EXPECT_EQ(Data("Snare loud")->CategorySource, vsDetected);
    EXPECT_EQ(Data("Snare loud")->Loudness, -12.0);
    EXPECT_EQ(Data("Snare loud")->Thumbnail, QByteArray("\x81\x7f", 2));
    // Snare silent counts as analysed though it has no loudness, and Snare whisper's -75 also
    // shows no loudness.
    EXPECT_TRUE(Data("Snare silent")->Analysed);
    EXPECT_FALSE(Data("Snare silent")->Loudness);
    EXPECT_FALSE(Data("Snare whisper")->Loudness);
    // A file that could not be read shows nothing of its stored row.
    EXPECT_FALSE(Data("Unreadable")->Analysed);
    EXPECT_EQ(Data("Unreadable")->Category, QString());
    EXPECT_EQ(Data("Unreadable")->Bpm, 0);
    // Without an analysis row, KeyIndex stays at -1 and BpmSource at vsNone.
    EXPECT_FALSE(Data("Not analysed")->Analysed);
    EXPECT_EQ(Data("Not analysed")->KeyIndex, -1);
    EXPECT_EQ(Data("Not analysed")->BpmSource, vsNone);
}

// Analysing again replaces the analysis's row; the user's corrections live in
// a table of their own and stay. Asking for a sample again keeps its values
// shown until the new result comes, and puts it first in the queue.
TEST_F(SampleInfoViewTest, AnalysingAgainKeepsTheUsersCorrections) {
    const SampleId clap = FIDs.value(QStringLiteral("Snare called clap"));
    const SampleId loop = FIDs.value(QStringLiteral("Loop corrected"));
    // Requeue keeps the current results, so the old detected tempo 118 still shows after the cache
    // is cleared.
    FDB.Analyses().Requeue({clap, loop});
    FDB.Samples().ClearCache();
    EXPECT_EQ(Data("Loop corrected")->DetectedTempo, 118);
    // The requeued samples lead the pending queue, loop before clap although clap was passed
    // first; at least one further job follows them.
    const std::vector<TAnalysisJob> pending = FDB.Analyses().Pending(1);
    ASSERT_GE(pending.size(), 3u);
    EXPECT_EQ((std::vector{pending[0].Sample, pending[1].Sample}), (std::vector{loop, clap}));

    // The new result for clap replaces its analysis row with the category rim, but the user's clap
    // still wins.
    TStoredAnalysis again;
    again.Sample = clap;
    again.Version = 1;
    again.Category = QStringLiteral("rim");
    again.Analysed = QDateTime::currentDateTime();
    FDB.Analyses().Write({again});
    FDB.Samples().ClearCache();
    EXPECT_EQ(Data("Snare called clap")->Category, QStringLiteral("clap"));
    EXPECT_EQ(FDB.Corrections().Of(clap).Category, QStringLiteral("clap"));

    // Setting an empty correction deletes its row, so the detected rim shows through.
    FDB.Corrections().Set(clap, {});
    FDB.Samples().ClearCache();
    EXPECT_EQ(Data("Snare called clap")->Category, QStringLiteral("rim"));
    EXPECT_EQ(
        QueryInt(
            QStringLiteral("SELECT COUNT(*) FROM SampleCorrection WHERE SampleID = %1").arg(clap.Value())),
        0);
}

TEST_F(SampleInfoViewTest, DeletingASampleDeletesItsCorrection) {
    FDB.Samples().CascadeDelete(FIDs.value(QStringLiteral("Loop corrected")));
    FDB.Execute("DELETE FROM Sample WHERE Name = 'Key corrected'"); // as a build without corrections does
    // DeleteOrphans removes corrections whose sample no longer exists; two of the four corrections
    // remain.
    FDB.Corrections().DeleteOrphans();
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleCorrection")), 2);
}

// A library whose fix-ups have not run (opened read-only by this build) lists
// its samples without analysis; once they run, the view reads their tables.
TEST_F(TLibraryTest, ALibraryWithoutAnalysisTablesListsItsSamples) {
    // Uses TLibraryTest directly, so ApplyLibraryFixUps never ran and the analysis tables are
    // absent.
    AddSample();
    ASSERT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'SampleAnalysis'")),
              0);
    // The category filter selects nothing instead of failing, and the sample still reads with
    // KeyIndex -1 and an empty correction.
    EXPECT_EQ(SelectSampleIDs(
                  FDB, SampleListSql(TSmartGroup(riCategory, rcIs, QStringLiteral("kick")).AsWhereClause(),
                                     soCategory, false))
                  .size(),
              0u);
    EXPECT_EQ(FDB.Samples().Data(SampleId(1))->KeyIndex, -1);
    EXPECT_EQ(FDB.Corrections().Of(SampleId(1)), TSampleCorrection());
    // Once the fix-ups have run, a correction alone is enough for the same filter to select the
    // sample.
    ApplyLibraryFixUps(FDB);
    FDB.Corrections().Set(SampleId(1), {{}, {}, QStringLiteral("kick")});
    EXPECT_EQ(SelectSampleIDs(
                  FDB, SampleListSql(TSmartGroup(riCategory, rcIs, QStringLiteral("kick")).AsWhereClause(),
                                     soCategory, false))
                  .size(),
              1u);
}

// Asking again by a filter marks what it selects, a whole library included,
// without reading the samples one by one.
TEST_F(SampleInfoViewTest, AnalysingAgainByAFilterMarksWhatItSelects) {
    // Counts samples marked for another analysis, which RequeueWhere flags with Version 0.
    const auto asked = [&] {
        return QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleAnalysis WHERE Version = 0"));
    };
    // Only Snare called clap has the category clap, through its correction, so one row is marked
    // and it heads the queue.
    FDB.Analyses().RequeueWhere(TSmartGroup(riCategory, rcIs, QStringLiteral("clap")).AsWhereClause());
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(FDB.Analyses().Pending(1).front().Sample, FIDs.value(QStringLiteral("Snare called clap")));
    // An empty filter marks every sample, never-analysed ones included, since the count equals the
    // Sample table's.
    FDB.Analyses().RequeueWhere({});
    EXPECT_EQ(asked(), QueryInt(QStringLiteral("SELECT COUNT(*) FROM Sample")));
    FDB.Samples().ClearCache();
    EXPECT_EQ(Data("Snare loud")->Loudness, -12.0); // shown until the new result comes
    // Being marked does not make a sample analysed; Not analysed still shows as not analysed.
    EXPECT_FALSE(Data("Not analysed")->Analysed);
}
