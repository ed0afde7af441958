/*
 * Tests the byte form of a sample analysis and the category models. A record with every field set
 * must read back field by field. Shortened, extended or mis-headed bytes must throw Exception. A
 * record whose version byte, after the 4-byte magic, is set to 1 counts as outdated and is not
 * read. The model tests build small labelled sets, such as kicks near 0 and hi-hats near 5, and
 * check which category Classify picks for standardised features, and how sure it is.
 */
#include "analysis/AnalysisBytes.h"
#include "analysis/AnalysisModel.h"
#include "analysis/CategoryFeatures.h"
#include "core/Exception.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Every field gets a value away from its default, so a field the byte form drops or alters fails
// its comparison.
TSampleAnalysis FilledAnalysis() {
    TSampleAnalysis a;
    a.SampleRate = 48000;
    a.Channels = 2;
    a.DurationSeconds = 7.5;
    a.Kind = TSampleKind::Loop;
    a.Bpm = 128;
    a.Beats = 16;
    a.Key = {9, true};
    a.KeyConfidence = 0.25;
    a.PitchClass = 9;
    a.PitchMidi = 45.1;
    a.Category = TSoundCategory::Cymbal;
    a.CategoryConfidence = 0.8;
    // Minus infinity is what silence measures; it must survive the round trip and compare equal.
    a.Lufs = -std::numeric_limits<double>::infinity();
    a.LoudnessIsShortFallback = true;
    a.TruePeakDb = -0.5;
    a.Fingerprint = QByteArray::fromHex("0123456789abcdef");
    a.Features = {1.5f, -2.25f, 0.0f, 3e-7f};
    // Bytes of char(-7) check that negative byte values come back unchanged.
    a.Thumbnail = QByteArray(256, char(-7));
    return a;
}

} // namespace

TEST(AnalysisBytes, ARecordReadsBackAsWritten) {
    const TSampleAnalysis a = FilledAnalysis();
    const TSampleAnalysis b = AnalysisFromBytes(AnalysisToBytes(a));
    EXPECT_EQ(b.SampleRate, a.SampleRate);
    EXPECT_EQ(b.Channels, a.Channels);
    EXPECT_EQ(b.DurationSeconds, a.DurationSeconds);
    EXPECT_EQ(b.Kind, a.Kind);
    EXPECT_EQ(b.Bpm, a.Bpm);
    EXPECT_EQ(b.Beats, a.Beats);
    EXPECT_EQ(b.Key, a.Key);
    EXPECT_EQ(b.KeyConfidence, a.KeyConfidence);
    EXPECT_EQ(b.PitchClass, a.PitchClass);
    EXPECT_EQ(b.PitchMidi, a.PitchMidi);
    EXPECT_EQ(b.Category, a.Category);
    EXPECT_EQ(b.CategoryConfidence, a.CategoryConfidence);
    EXPECT_EQ(b.Lufs, a.Lufs);
    EXPECT_EQ(b.LoudnessIsShortFallback, a.LoudnessIsShortFallback);
    EXPECT_EQ(b.TruePeakDb, a.TruePeakDb);
    EXPECT_EQ(b.Fingerprint, a.Fingerprint);
    EXPECT_EQ(b.Features, a.Features);
    EXPECT_EQ(b.Thumbnail, a.Thumbnail);
}

TEST(AnalysisBytes, DamagedRecordsAreRefused) {
    const QByteArray bytes = AnalysisToBytes(FilledAnalysis());
    // The cuts are at 0 and 3 bytes, half the length, and one byte short; each must throw, and the
    // streamed length names the failing case.
    for (const qsizetype length : {qsizetype(0), qsizetype(3), bytes.size() / 2, bytes.size() - 1})
        EXPECT_THROW(AnalysisFromBytes(bytes.left(length)), Exception) << length;
    QByteArray wrongMagic = bytes;
    // Overwriting the first byte breaks the magic.
    wrongMagic[0] = 'X';
    EXPECT_THROW(AnalysisFromBytes(wrongMagic), Exception);
    // A trailing byte is refused too, so a record must end exactly where its last field does.
    EXPECT_THROW(AnalysisFromBytes(bytes + "x"), Exception);
    EXPECT_THROW(FeaturesFromBytes("abc"), Exception);
}

TEST(AnalysisBytes, ARecordOfAnEarlierLayoutNeedsAnalysingAgain) {
    const QByteArray current = AnalysisToBytes(FilledAnalysis());
    EXPECT_FALSE(IsOutdatedAnalysis(current));
    QByteArray earlier = current;
    earlier[4] = char(1); // the version byte, after the 4-byte magic
    // A matching magic with another version is outdated, yet AnalysisFromBytes still refuses to
    // read it.
    EXPECT_TRUE(IsOutdatedAnalysis(earlier));
    EXPECT_THROW(AnalysisFromBytes(earlier), Exception);
    QByteArray wrongMagic = earlier;
    wrongMagic[0] = 'X';
    // With the magic broken the bytes count as damaged, not outdated; two bytes are too short to
    // be judged outdated either.
    EXPECT_FALSE(IsOutdatedAnalysis(wrongMagic));
    EXPECT_FALSE(IsOutdatedAnalysis(QByteArray("CR")));
}

TEST(AnalysisModel, TheBuiltInModelHoldsEveryDrumCategory) {
    const TAnalysisModel& model = TAnalysisModel::Builtin();
    for (const TSoundCategory category :
         {TSoundCategory::Kick, TSoundCategory::Snare, TSoundCategory::HiHat, TSoundCategory::Tom,
          TSoundCategory::Cymbal, TSoundCategory::Clap}) {
        // For each drum category, at least one of the built-in model's labelled sounds must carry
        // it.
        const auto sounds = model.Sounds();
        EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [&](const auto& s) {
            return s.Category == category;
        })) << qPrintable(SoundCategoryName(category));
    }
    // The built-in sounds' feature vectors have CategoryFeatureCount entries.
    EXPECT_EQ(model.Sounds().front().Features.size(), size_t(CategoryFeatureCount));
}

// A sound takes the category whose sounds it lies among, also for a model made
// without one kit; a model keeps its sounds through its table.
TEST(AnalysisModel, TheNearestCategoryDecidesWithOrWithoutAKit) {
    // Every feature is set to x, so the kicks sit at 0 and 0.1 and the hi-hats at 5 and 5.1 in
    // each dimension.
    auto features = [](float x) { return std::vector<float>(CategoryFeatureCount, x); };
    const std::vector<TLabelledSound> sounds = {{TSoundCategory::Kick, "A", features(0)},
                                                {TSoundCategory::Kick, "B", features(0.1f)},
                                                {TSoundCategory::HiHat, "A", features(5)},
                                                {TSoundCategory::HiHat, "B", features(5.1f)}};
    const TAnalysisModel model = TAnalysisModel::FromSounds(sounds);
    // withoutA keeps only kit B's two sounds, one per category.
    const TAnalysisModel withoutA = TAnalysisModel::FromSounds({sounds[1], sounds[3]});
    for (const TAnalysisModel* m : {&model, &withoutA}) {
        // 0.05 lies between the kicks and 4.9 just below the hi-hats; features go through the same
        // model's Standardised before Classify.
        EXPECT_EQ(m->Classify(m->Standardised(features(0.05f))).Category, TSoundCategory::Kick);
        EXPECT_EQ(m->Classify(m->Standardised(features(4.9f))).Category, TSoundCategory::HiHat);
        EXPECT_GT(m->Classify(m->Standardised(features(4.9f))).Confidence, 0.9);
    }
    // Write then Parse keeps the table; index 2, a hi-hat of kit A, still has its kit.
    const TAnalysisModel again = TAnalysisModel::Parse(model.Write());
    EXPECT_EQ(again.Sounds().size(), model.Sounds().size());
    EXPECT_EQ(again.Sounds()[2].Kit, QStringLiteral("A"));
}

// A form of a labelled recording takes its category, however the discriminant leans;
// a sound near no labelled one is left to the discriminant.
TEST(AnalysisModel, AKnownRecordingKeepsItsCategory) {
    auto features = [](float x) { return std::vector<float>(CategoryFeatureCount, x); };
    // A single clap sits at 2.4, between the kicks near 0 and the hi-hats near 5.
    const TAnalysisModel model = TAnalysisModel::FromSounds({{TSoundCategory::Kick, "A", features(0)},
                                                             {TSoundCategory::Kick, "B", features(0.1f)},
                                                             {TSoundCategory::Clap, "C", features(2.4f)},
                                                             {TSoundCategory::HiHat, "A", features(5)},
                                                             {TSoundCategory::HiHat, "B", features(5.1f)}});
    // 2.4 is exactly the clap's own features, so a known recording wins with confidence 1.
    const TCategoryGuess known = model.Classify(model.Standardised(features(2.4f)));
    EXPECT_EQ(known.Category, TSoundCategory::Clap);
    EXPECT_EQ(known.Confidence, 1);
    // Halfway between the kicks and the clap, far from every sound: no recording's
    // category, and unsure.
    EXPECT_LT(model.Classify(model.Standardised(features(1.225f))).Confidence, 0.7);
}

// Kicks and toms alike in everything but the pitch of their body: what the discriminant
// takes for a kick is a tom when its body sounds above a kick's range, and only then.
TEST(AnalysisModel, AKickWhoseBodySoundsHighIsATom) {
    // All features are x except BodyPitchFeature, which holds log2 of the body frequency; 50 Hz
    // gives about 5.64.
    auto features = [](float x, double bodyHz) {
        std::vector<float> f(CategoryFeatureCount, x);
        f[BodyPitchFeature] = float(std::log2(bodyHz));
        return f;
    };
    const TAnalysisModel model =
        TAnalysisModel::FromSounds({{TSoundCategory::Kick, "A", features(0, 50)},
                                    {TSoundCategory::Kick, "B", features(0.2f, 70)},
                                    {TSoundCategory::Tom, "A", features(5, 120)},
                                    {TSoundCategory::Tom, "B", features(5.2f, 160)}});
    // At x = -1 every case is nearest the kicks, and only the body differs: 45 and 90 Hz stay
    // kicks, while 10% above HighestKickBodyHz and 300 Hz become toms.
    const struct {
        double BodyHz;
        TSoundCategory Expected;
    } cases[] = {{45, TSoundCategory::Kick},
                 {90, TSoundCategory::Kick},
                 {TAnalysisModel::HighestKickBodyHz * 1.1, TSoundCategory::Tom},
                 {300, TSoundCategory::Tom}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BodyHz);
        EXPECT_EQ(model.Classify(model.Standardised(features(-1, c.BodyHz))).Category, c.Expected);
    }
}

TEST(AnalysisModel, AMalformedTableIsRefused) {
    // The three rows have two features instead of CategoryFeatureCount, a category name the parser
    // does not accept, and non-numeric values; each must throw.
    EXPECT_THROW(TAnalysisModel::Parse("kick\tA\t1\t2\n"), Exception);
    EXPECT_THROW(TAnalysisModel::Parse("gong\tA" + QByteArray("\t1").repeated(CategoryFeatureCount) + "\n"),
                 Exception);
    EXPECT_THROW(TAnalysisModel::Parse("kick\tA" + QByteArray("\tx").repeated(CategoryFeatureCount) + "\n"),
                 Exception);
}
