// The sample list's orders and searches from the keys in memory, compared with
// the plain statements on small libraries full of ties, case variants, other
// alphabets and empty values, before and after every kind of write.
#include "LibraryFixture.h"

#include "db/LibraryFixUps.h"
#include "db/SampleListQuery.h"
#include "db/Transaction.h"
#include "smartgroups/SmartGroup.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <random>

namespace {

class SampleListOrderTest : public TLibraryTest {
protected:
    void SetUp() override {
        TLibraryTest::SetUp();
        ApplyLibraryFixUps(FDB); // the analysis's and the corrections' tables
    }

    // Analyses for some samples and corrections for fewer, with few distinct
    // values: tempi, keys, notes, categories and levels meet ties and gaps.
    void AddVariedAnalyses(unsigned seed) {
        std::mt19937 random(seed);
        const QStringList categories = {QString(), QStringLiteral("kick"), QStringLiteral("snare"),
                                        QStringLiteral("hihat")};
        std::vector<TStoredAnalysis> analyses;
        for (const qint64 id : SelectSampleIDs(FDB, SampleListSql(QString(), -1, false))) {
            if (random() % 4 == 0)
                continue;
            TStoredAnalysis analysis;
            analysis.Sample = SampleId(id);
            analysis.Version = 1;
            analysis.Analysed = QDateTime(QDate(2025, 1, 1), {});
            if (random() % 2)
                analysis.Tempo = std::array{120.0, 97.25, 128.5}[random() % 3];
            if (random() % 2)
                analysis.KeyIndex = int(random() % 3) * 7;
            if (random() % 2)
                analysis.PitchClass = int(random() % 3) * 4;
            analysis.Category = categories[qsizetype(random() % categories.size())];
            if (random() % 3)
                analysis.Loudness = std::array{-14.5, -30.0, -6.25}[random() % 3];
            analyses.push_back(analysis);
            if (random() % 5 == 0)
                FDB.Corrections().Set(SampleId(id), {140.0, 12, QStringLiteral("clap")});
        }
        FDB.Analyses().Write(analyses);
    }

    // Few distinct values per column, so that every order meets ties.
    void AddVariedSamples(int count, unsigned seed) {
        const QStringList names = {
            QStringLiteral("kick"), QStringLiteral("Kick"), QStringLiteral("KICK 2"), QStringLiteral("Ärger"),
            QStringLiteral("ärger"), QStringLiteral("éclair"), QStringLiteral("Éclair"),
            QStringLiteral("Zebra"), QStringLiteral("_pad"), QStringLiteral(""), QStringLiteral("Straße"),
            QStringLiteral("50% mix"),
            // Numbers sort by value: the natural order of names.
            QStringLiteral("100 Kick"), QStringLiteral("10saw"), QStringLiteral("Kick 9"),
            QStringLiteral("kick 10"), QStringLiteral("Kick 010"), QStringLiteral("02 snare"),
            QStringLiteral("2 snare"), QStringLiteral("kick-9"), QStringLiteral("99999999999999999999 x")};
        const QStringList paths = {QStringLiteral("/samples/Drums/"), QStringLiteral("/samples/drums/"),
                                   QStringLiteral("/Samples/Übung/"), QStringLiteral("/samples/a¬b/")};
        const QStringList texts = {QString(), QStringLiteral("WAV"), QStringLiteral("wav"),
                                   QStringLiteral("Über"), QStringLiteral("kick from the old drum machine")};
        std::mt19937 random(seed);
        const auto pick = [&](const QStringList& list) { return list[qsizetype(random() % list.size())]; };
        for (int index = 0; index < count; ++index) {
            TTestSample sample;
            sample.Name = pick(names);
            sample.Extension = pick(texts.mid(0, 3));
            sample.Path = pick(paths);
            sample.FileTypeID = int(1 + random() % 7);
            sample.SampleRate = random() % 2 ? 44100 : 48000;
            sample.Channels = int(random() % 3);
            sample.BitsPerSample = random() % 2 ? 16 : 24;
            sample.Duration = int(random() % 3) * 500;
            sample.FileSize = random() % 2 ? 1000 : 5000000000LL; // beyond 32 bits
            sample.Rating = int(random() % 6);
            sample.Comment = pick(texts);
            sample.Tempo = std::array{0.0, 120.0, 128.5, 90.0}[random() % 4];
            sample.TimeSigNumerator = int(random() % 3) * 2;
            sample.TimeSigDenominator = int(random() % 2) * 4;
            sample.RootNote = int(random() % 3) * 12;
            sample.Modified =
                random() % 2 ? QDateTime() : QDateTime(QDate(2020, 1, 1 + int(random() % 3)), {});
            AddSample(sample);
        }
    }

    // Whether the order's keys leave two samples equal, as SQLite compares them.
    bool Tied(int order, qint64 a, qint64 b) {
        QStringList equal;
        for (QString key : SampleOrderByClause(order, false).mid(9).split(QStringLiteral(", ")))
            equal << QStringLiteral("a.%1 = b.%1").arg(key);
        return QueryInt(QStringLiteral(
                            "SELECT count(*) FROM SampleInfoView a, SampleInfoView b WHERE a.ID = %1 AND "
                            "b.ID = %2 AND ")
                            .arg(a)
                            .arg(b) +
                        equal.join(QStringLiteral(" AND "))) == 1;
    }

    // The rows the keys leave equal put in identifier order: two orders the
    // statement allows then look the same.
    std::vector<qint64> Canonical(std::vector<qint64> ids, int order) {
        for (size_t start = 0; start < ids.size();) {
            size_t end = start + 1;
            while (end < ids.size() && Tied(order, ids[end - 1], ids[end]))
                ++end;
            std::sort(ids.begin() + qsizetype(start), ids.begin() + qsizetype(end));
            start = end;
        }
        return ids;
    }

    void ExpectEveryOrderAsTheStatement(const QString& whereClause,
                                        const std::optional<TTextSearch>& search = {}) {
        for (int order = 0; order < SampleOrderCount; ++order)
            for (const bool descending : {false, true}) {
                SCOPED_TRACE(testing::Message() << "order " << order << (descending ? " DESC" : " ASC")
                                                << " where " << whereClause.toStdString());
                const std::vector<qint64> plain =
                    SelectSampleIDs(FDB, SampleListSql(whereClause, order, descending));
                const std::vector<qint64> kept =
                    SelectSampleIDs(FDB, {whereClause, search, order, descending});
                ASSERT_EQ(Canonical(kept, order), Canonical(plain, order));
            }
    }

    void ExpectEveryFilterAsTheStatement() {
        ExpectEveryOrderAsTheStatement(QString());
        ExpectEveryOrderAsTheStatement(
            TSmartGroup(riPath, rcStartsWith, QStringLiteral("/samples/drums/")).AsWhereClause());
        ExpectEveryOrderAsTheStatement(TSmartGroup(riRating, rcIs, QStringLiteral("3")).AsWhereClause());
    }
};

TEST_F(SampleListOrderTest, EveryOrderAndDirectionIsTheStatementsOrder) {
    AddVariedSamples(80, 1);
    AddVariedAnalyses(1);
    // A sample whose folder row is gone is not in the view, and not in the list.
    FDB.Execute("INSERT INTO Sample (Name, Extension, PathID, FileTypeID) VALUES ('orphan', 'wav', 999, 1)");
    ExpectEveryFilterAsTheStatement();
    EXPECT_EQ(SelectSampleIDs(FDB, {QString(), {}, soName, false}).size(), 80u);
}

TEST_F(SampleListOrderTest, OrdersStayInStepWithEveryKindOfWrite) {
    AddVariedSamples(60, 2);
    AddVariedAnalyses(2);
    ExpectEveryFilterAsTheStatement(); // the keys are read now, and followed from here
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"rating and comment",
         [&] { FDB.Samples().UpdateRatingAndComment(SampleId(3), 5, QStringLiteral("Élan")); }},
        {"rename", [&] { FDB.Execute("UPDATE Sample SET Name = 'aardvark', Tempo = 128.5 WHERE ID = 7"); }},
        {"new samples", [&] { AddVariedSamples(15, 3); }},
        {"correction",
         [&] {
             FDB.Corrections().Set(SampleId(4), {60.0, 3, QStringLiteral("bass")});
         }},
        {"correction removed", [&] { FDB.Corrections().Set(SampleId(4), {}); }},
        {"analysis asked again",
         [&] {
             FDB.Analyses().Requeue({SampleId(5), SampleId(6)});
         }},
        {"deleted sample", [&] { FDB.Samples().CascadeDelete(SampleId(10)); }},
        {"new folder name", [&] { FDB.Execute("UPDATE Path SET Name = '/zz/' WHERE ID = 1"); }},
        {"file type rename", [&] { FDB.FileTypes().RenameCustom(FileTypeId(2), QStringLiteral("aaa")); }},
        {"rolled back",
         [&] {
             TTransaction transaction(FDB); // left without a commit: rolled back
             FDB.Execute("UPDATE Sample SET Rating = 1, Name = 'Zulu' WHERE ID < 20");
         }},
        {"table emptied", [&] { FDB.Execute("DELETE FROM Sample"); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        write();
        ExpectEveryFilterAsTheStatement();
    }
}

// The background writer (the scan) writes on a connection of its own and says
// which samples each commit wrote; the window's keys follow those. A write by
// another connection that nobody reports is noticed all the same.
TEST_F(SampleListOrderTest, OrdersFollowWritesMadeOnAnotherConnection) {
    AddVariedSamples(40, 4);
    ExpectEveryFilterAsTheStatement();
    TLibraryConnection writer;
    writer.SetDatabaseName(FPath);
    writer.Open();
    const auto written = [&](const char* sql) {
        writer.Execute(sql);
        return writer.LastInsertRowID();
    };
    const std::vector<qint64> reported = {
        written(
            "INSERT INTO Sample (Name, Extension, PathID, FileTypeID, Rating) VALUES ('Aaa new', 'wav', 1, "
            "1, 4)"),
        (written("UPDATE Sample SET Name = 'zzz renamed', Rating = 2 WHERE ID = 5"), 5),
        // What the background analysis writes: rows keyed by their sample.
        (written("INSERT OR REPLACE INTO SampleAnalysis (SampleID, FileSize, ModifiedDateTime, Version, "
                 "Tempo, KeyIndex, Category, Loudness) VALUES (7, 1, 0, 1, 99.5, 4, 'tom', -3)"),
         7)};
    FDB.NoteWrittenElsewhere(reported);
    ExpectEveryFilterAsTheStatement();
    EXPECT_EQ(FDB.Samples().Data(SampleId(5))->Name, QStringLiteral("zzz renamed"));
    writer.Execute("UPDATE Sample SET Name = 'unreported' WHERE ID = 6");
    ExpectEveryFilterAsTheStatement();
}

// A library with a write-ahead log has its keys read by a worker on a connection
// of its own; what the window's connection writes meanwhile (committed or rolled
// back) is taken once the read is in, and the window's writes never wait for it.
TEST_F(SampleListOrderTest, KeysReadElsewhereFollowWritesMadeMeanwhile) {
    AddVariedSamples(80, 5);
    AddVariedAnalyses(5);
    FDB.UseWriteAheadLog();
    ASSERT_TRUE(FDB.WriteAheadLog());
    const TSampleListRequest everything{QString(), {}, soName, false};
    LoadSampleListKeys(FDB, std::chrono::milliseconds(0), everything); // the worker begins
    FDB.Samples().UpdateRatingAndComment(SampleId(3), 5, QStringLiteral("Élan"));
    FDB.Execute("UPDATE Sample SET Name = 'aardvark' WHERE ID = 7");
    AddVariedSamples(20, 6);
    {
        TTransaction transaction(FDB); // left without a commit: rolled back
        FDB.Execute("UPDATE Sample SET Rating = 1, Name = 'Zulu' WHERE ID < 20");
    }
    FDB.Samples().CascadeDelete(SampleId(10));
    ExpectEveryFilterAsTheStatement();
    EXPECT_EQ(SelectSampleIDs(FDB, everything).size(), 99u);
}

// A value SQLite orders apart from the numbers (text in a number column) is left
// to SQLite's own sort.
TEST_F(SampleListOrderTest, ValuesOfAnotherKindAreSortedBySQLite) {
    AddVariedSamples(30, 4);
    FDB.Execute("UPDATE Sample SET Tempo = 'fast' WHERE ID = 5");
    FDB.Execute("UPDATE Sample SET FileSize = 9007199254740993 WHERE ID = 6"); // 2^53 + 1
    ExpectEveryOrderAsTheStatement(QString());
}

TEST_F(SampleListOrderTest, SearchFindsWhatLikeFinds) {
    AddVariedSamples(80, 5);
    const QString texts[] = {
        QStringLiteral("kick"), QStringLiteral("KICK"), QStringLiteral("ä"),
        QStringLiteral("Ä"),    QStringLiteral("É"),    QStringLiteral("50%"),
        QStringLiteral("_"),    QStringLiteral("¬"),    QStringLiteral("a¬b"),
        QStringLiteral("ss"),   QStringLiteral("ß"),    QStringLiteral("drums/"),
        QStringLiteral("über"), QStringLiteral(" "),    QStringLiteral("nothing like it")};
    const std::vector<std::vector<TRuleItem>> scopes = {
        {riName, riPath, riComment}, {riName}, {riPath}, {riComment}};
    for (const QString& text : texts)
        for (const auto& items : scopes) {
            TSmartGroup group;
            group.SetComparisonType(ctOr);
            for (TRuleItem item : items)
                group.AddRule(item, rcContains, text, QString());
            SCOPED_TRACE(text.toStdString());
            const std::optional<TTextSearch> search = TTextSearch::FromSmartGroup(group);
            ASSERT_TRUE(search);
            for (const int order : {int(soName), int(soTempo)})
                for (const bool descending : {false, true})
                    ASSERT_EQ(
                        Canonical(SelectSampleIDs(FDB, {group.AsWhereClause(), search, order, descending}),
                                  order),
                        Canonical(
                            SelectSampleIDs(FDB, SampleListSql(group.AsWhereClause(), order, descending)),
                            order));
        }
}

TEST_F(SampleListOrderTest, OnlyPlainTextSearchesAreAnsweredAsSearches) {
    TSmartGroup both;
    both.AddRule(riName, rcContains, QStringLiteral("kick"), QString());
    both.AddRule(riPath, rcContains, QStringLiteral("kick"), QString()); // all rules: not a search
    TSmartGroup otherTexts;
    otherTexts.SetComparisonType(ctOr);
    otherTexts.AddRule(riName, rcContains, QStringLiteral("kick"), QString());
    otherTexts.AddRule(riPath, rcContains, QStringLiteral("snare"), QString());
    const TSmartGroup startsWith(riName, rcStartsWith, QStringLiteral("kick"));
    const TSmartGroup rating(riRating, rcIs, QStringLiteral("3"));
    const TSmartGroup none;
    const TSmartGroup* groups[] = {&both, &otherTexts, &startsWith, &rating, &none};
    for (const TSmartGroup* group : groups)
        EXPECT_FALSE(TTextSearch::FromSmartGroup(*group));
    const TSmartGroup one(riComment, rcContains, QStringLiteral("kick"));
    const std::optional<TTextSearch> search = TTextSearch::FromSmartGroup(one);
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->InComment && !search->InName && !search->InPath);
}

} // namespace
