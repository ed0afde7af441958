#include "analysis/SampleAnalyser.h"
#include "AnalysisFixtures.h"
#include "analysis/CategoryFeatures.h"
#include "analysis/SoundBands.h"
#include "analysis/WaveformThumbnail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace Fixtures;

namespace {

class SampleAnalyser : public testing::Test {
protected:
    TSampleAnalysis Analyse(const std::vector<float>& samples,
                            int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
        const QString path = FDir.filePath(QStringLiteral("sound%1.wav").arg(FNext++));
        WriteMono(path, samples, format);
        const TSampleAnalysis analysis = AnalyseSample(path);
        EXPECT_TRUE(analysis.IsValid()) << qPrintable(analysis.Error);
        return analysis;
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir FDir;
    int FNext = 0;
};

} // namespace

TEST_F(SampleAnalyser, AClickLoopIsALoopWithItsTempoAndBeats) {
    const struct {
        double Bpm;
        int Beats;
    } cases[] = {{90, 8}, {120, 16}, {128, 8}, {170, 16}};
    for (const auto& c : cases) {
        const TSampleAnalysis a = Analyse(ClickLoop(c.Bpm, c.Beats));
        EXPECT_EQ(a.Kind, TSampleKind::Loop) << c.Bpm;
        EXPECT_NEAR(a.Bpm, c.Bpm, c.Bpm * 0.01) << c.Bpm;
        EXPECT_EQ(a.Beats, c.Beats) << c.Bpm;
        EXPECT_EQ(a.Category, TSoundCategory::None) << c.Bpm;
    }
}

// A note gives its root; below E3 it counts as a bass note, above as another one-shot.
TEST_F(SampleAnalyser, ANoteGetsItsPitchClassAndNoKeyOrTempo) {
    const struct {
        int Midi;
        TSoundCategory Category;
    } cases[] = {{33, TSoundCategory::Bass},
                 {40, TSoundCategory::Bass},
                 {60, TSoundCategory::Other},
                 {66, TSoundCategory::Other},
                 {79, TSoundCategory::Other}};
    for (const auto& c : cases) {
        const TSampleAnalysis a = Analyse(Note(MidiHz(c.Midi), 1.5));
        EXPECT_EQ(a.Kind, TSampleKind::OneShot) << c.Midi;
        EXPECT_EQ(a.PitchClass, c.Midi % 12) << c.Midi;
        EXPECT_NEAR(a.PitchMidi, c.Midi, 0.3) << c.Midi;
        EXPECT_FALSE(a.Key.IsValid()) << c.Midi;
        EXPECT_EQ(a.Bpm, 0) << c.Midi;
        EXPECT_EQ(a.Category, c.Category) << c.Midi;
    }
}

// The swells of a held low note are not new notes.
TEST_F(SampleAnalyser, ASwellingLowNoteGetsItsPitchClass) {
    for (const int midi : {28, 29}) {
        const TSampleAnalysis a = Analyse(SwellingNote(MidiHz(midi), 1.5));
        EXPECT_EQ(a.PitchClass, midi % 12) << midi;
        EXPECT_FALSE(a.Key.IsValid()) << midi;
        EXPECT_EQ(a.Category, TSoundCategory::Bass) << midi;
    }
}

// A machine's kick or tom is a low sine whose pitch sinks as it dies: its pitch
// class is told, but it stays the drum the category model hears, not a bass note.
TEST_F(SampleAnalyser, ALowNoteWhosePitchSinksIsNoBassNote) {
    std::vector<float> drum(size_t(Rate * 1.0));
    double phase = 0;
    for (size_t i = 0; i < drum.size(); ++i) {
        const double t = double(i) / Rate;
        const double midi = 40 - 0.5 * t; // down half a semitone over the second
        phase += 2 * M_PI * 440 * std::pow(2.0, (midi - 69) / 12) / Rate;
        drum[i] = float(0.8 * std::exp(-3 * t) * std::sin(phase));
    }
    const TSampleAnalysis a = Analyse(drum);
    EXPECT_EQ(a.Kind, TSampleKind::OneShot);
    EXPECT_NE(a.Category, TSoundCategory::Bass) << qPrintable(SoundCategoryName(a.Category));
}

TEST_F(SampleAnalyser, AChordGetsAKeyButNoPitchClass) {
    const TSampleAnalysis a = Analyse(Chord({MidiHz(60), MidiHz(64), MidiHz(67)}, 2.0));
    EXPECT_EQ(a.Key, (TMusicalKey{0, false})) << qPrintable(MusicalKeyName(a.Key));
    EXPECT_EQ(a.PitchClass, -1);
}

TEST_F(SampleAnalyser, ANoiseBurstIsAOneShotWithACategoryAndNoKeyOrPitch) {
    const TSampleAnalysis a = Analyse(NoiseBurst(0.5));
    EXPECT_EQ(a.Kind, TSampleKind::OneShot);
    EXPECT_FALSE(a.Key.IsValid());
    EXPECT_EQ(a.PitchClass, -1);
    EXPECT_NE(a.Category, TSoundCategory::None);
    EXPECT_EQ(a.Features.size(), size_t(SimilarityFeatureCount));
}

TEST_F(SampleAnalyser, SilenceIsSilentWithoutKeyPitchOrCategory) {
    const TSampleAnalysis a = Analyse(std::vector<float>(Rate, 0.0f));
    EXPECT_EQ(a.Kind, TSampleKind::OneShot);
    EXPECT_TRUE(std::isinf(a.Lufs) && a.Lufs < 0);
    EXPECT_TRUE(std::isinf(a.TruePeakDb) && a.TruePeakDb < 0);
    EXPECT_FALSE(a.Key.IsValid());
    EXPECT_EQ(a.PitchClass, -1);
    EXPECT_EQ(a.Category, TSoundCategory::Other);
    EXPECT_EQ(a.CategoryConfidence, 0);
}

// A 1 kHz sine at half scale measures -9.0 LUFS; a 50 ms piece of it has no gating
// block, and its whole-sound fallback must tell the same level, not -70.
TEST_F(SampleAnalyser, AShortSoundGetsTheWholeSoundLoudnessNotTheEmptyGate) {
    const TSampleAnalysis steady = Analyse(Sine(1000, 2.0, 0.5), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_FALSE(steady.LoudnessIsShortFallback);
    EXPECT_NEAR(steady.Lufs, -9.03, 0.1);
    const TSampleAnalysis shortOne = Analyse(Sine(1000, 0.05, 0.5), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_TRUE(shortOne.LoudnessIsShortFallback);
    EXPECT_NEAR(shortOne.Lufs, steady.Lufs, 0.3);
    EXPECT_NEAR(shortOne.TruePeakDb, -6.02, 0.2);
    EXPECT_EQ(shortOne.Thumbnail.size(), 2 * ThumbnailColumns);
}

TEST_F(SampleAnalyser, TheFingerprintIgnoresContainerAndDepthButNotGain) {
    // The same 16-bit values as 16-bit WAV, 24-bit FLAC and float WAV.
    std::vector<short> values;
    std::vector<float> hit;
    for (const float x : NoiseBurst(0.3)) {
        values.push_back(short(std::lround(x * 32767)));
        hit.push_back(float(values.back()) / 32768);
    }
    const QString path = FDir.filePath(QStringLiteral("16-bit.wav"));
    WriteMono16(path, values);
    const TSampleAnalysis wav16 = AnalyseSample(path);
    const TSampleAnalysis flac24 = Analyse(hit, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    const TSampleAnalysis wavFloat = Analyse(hit, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(wav16.Fingerprint.size(), 8);
    EXPECT_EQ(wav16.Fingerprint, flac24.Fingerprint);
    EXPECT_EQ(wav16.Fingerprint, wavFloat.Fingerprint);
    for (float& x : hit)
        x *= 0.5f;
    EXPECT_NE(Analyse(hit).Fingerprint, wav16.Fingerprint);
}

TEST_F(SampleAnalyser, TheThumbnailHoldsEachColumnsPeaks) {
    std::vector<float> square(size_t(Rate), 0.5f);
    for (size_t i = 0; i < square.size(); i += 2)
        square[i] = -0.5f;
    const QByteArray outline = Analyse(square, SF_FORMAT_WAV | SF_FORMAT_FLOAT).Thumbnail;
    ASSERT_EQ(outline.size(), 2 * ThumbnailColumns);
    for (int column = 0; column < ThumbnailColumns; ++column) {
        EXPECT_EQ(outline[2 * column], char(-64));
        EXPECT_EQ(outline[2 * column + 1], char(64));
    }
}

// A bass tone, a tone in the mids and a hiss-like high tone each colour their
// stretch of the thumbnail: its band with the largest share is theirs, silence has none.
TEST_F(SampleAnalyser, TheThumbnailsBandsFollowWhatEachStretchSoundsLike) {
    const struct {
        double Hz;
        float TBandShares::*Band;
    } tones[] = {{60, &TBandShares::Low}, {800, &TBandShares::Mid}, {7000, &TBandShares::High}};
    std::vector<float> sound;
    for (const auto& tone : tones) {
        const std::vector<float> part = Sine(tone.Hz, 1.0, 0.5);
        sound.insert(sound.end(), part.begin(), part.end());
    }
    sound.resize(sound.size() * 4 / 3, 0.0f); // a quarter of silence at the end
    const QByteArray bands = Analyse(sound).ThumbnailBands;
    ASSERT_EQ(bands.size(), ThumbnailColumns);
    const int quarter = ThumbnailColumns / 4;
    for (int part = 0; part < 3; ++part) {
        // The column in the middle of the part, away from the filters' settling at its edges.
        const TBandShares shares = UnpackBandShares(bands[part * quarter + quarter / 2]);
        ASSERT_TRUE(shares.Known) << part;
        EXPECT_GT(shares.*tones[part].Band, 0.7f) << tones[part].Hz << " Hz";
    }
    EXPECT_FALSE(UnpackBandShares(bands[ThumbnailColumns - 2]).Known);
}

TEST(SoundBands, ABalanceSurvivesItsByte) {
    const TBandShares cases[] = {{1, 0, 0, true}, {0, 0, 1, true}, {0.2f, 0.5f, 0.3f, true}, {0, 1, 0, true}};
    for (const TBandShares& shares : cases) {
        const TBandShares back = UnpackBandShares(PackBandShares(shares));
        ASSERT_TRUE(back.Known);
        EXPECT_NEAR(back.Low, shares.Low, 1.0 / 30);
        EXPECT_NEAR(back.Mid, shares.Mid, 1.0 / 15);
        EXPECT_NEAR(back.High, shares.High, 1.0 / 30);
        EXPECT_FLOAT_EQ(back.Low + back.Mid + back.High, 1.0f);
    }
    EXPECT_FALSE(UnpackBandShares(PackBandShares({})).Known);
    EXPECT_FALSE(UnpackBandShares(char(0x99)).Known) << "shares over the whole are no balance";
}

// Damaged and foreign files come back with a reason, never a crash.
TEST_F(SampleAnalyser, FilesThatCannotBeDecodedGiveAnError) {
    const QString wav = FDir.filePath(QStringLiteral("whole.wav"));
    WriteMono(wav, NoiseBurst(0.5), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QFile whole(wav);
    whole.open(QIODevice::ReadOnly);
    const QByteArray bytes = whole.readAll();
    QByteArray scrambled = bytes;
    for (qsizetype i = 20; i < 44; ++i)
        scrambled[i] = char(0xff);
    const QString paths[] = {
        Write(QStringLiteral("empty.wav"), {}),
        Write(QStringLiteral("text.wav"), "this is not audio at all\n"),
        Write(QStringLiteral("header-only.wav"), bytes.left(44)),
        Write(QStringLiteral("scrambled.wav"), scrambled),
        FDir.filePath(QStringLiteral("missing.wav")),
    };
    for (const QString& path : paths) {
        const TSampleAnalysis a = AnalyseSample(path);
        EXPECT_FALSE(a.IsValid()) << qPrintable(path);
        EXPECT_TRUE(a.Features.empty()) << qPrintable(path);
    }
    // A file cut short still decodes the part that is there.
    EXPECT_TRUE(AnalyseSample(Write(QStringLiteral("cut.wav"), bytes.left(bytes.size() / 2))).IsValid());
}

// The inputs that once troubled the decoders are analysed without a crash, readable or not.
TEST_F(SampleAnalyser, TheDecodersTroublesomeInputsDoNotCrashIt) {
    const QDir damaged(QStringLiteral(CRATEON_DAMAGED_AUDIO_DIR));
    const QStringList files = damaged.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const TSampleAnalysis a = AnalyseSample(damaged.filePath(name));
        EXPECT_TRUE(a.IsValid() || !a.Error.isEmpty()) << qPrintable(name);
    }
}
