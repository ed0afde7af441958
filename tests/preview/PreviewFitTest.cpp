/*
 * Checks FitToSong, which turns preview settings and facts about a sample into a time ratio, a
 * semitone shift with its pitch scale, a REX render tempo and a level gain. It also checks key
 * names against key indexes and TBeatClock's beat grid. Small helpers build the settings and the
 * sample facts. In the cases, indexes 0 to 11 are major keys from C, and minor keys sit 12 higher,
 * so A minor is 12 + 9 = 21.
 */
#include "preview/PreviewFit.h"
#include "core/AnalysisTexts.h"
#include "preview/BeatClock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sync is on and transpose is 0 unless given; a key of -1 means the song has no key.
TPreviewSettings Song(double tempo, int key, int transpose = 0, bool sync = true) {
    TPreviewSettings settings;
    settings.Sync = sync;
    settings.SongTempo = tempo;
    settings.SongKey = key;
    settings.Transpose = transpose;
    return settings;
}

// The root pitch follows from the key index modulo 12: A minor (21) gives 9, and no key (-1) gives
// -1.
TSampleFacts Loop(double tempo, int keyIndex, const char* category = "") {
    TSampleFacts facts;
    facts.Tempo = tempo;
    facts.KeyIndex = keyIndex;
    facts.RootPitch = keyIndex >= 0 ? keyIndex % 12 : -1;
    facts.Category = QString::fromLatin1(category);
    return facts;
}

// A one-shot has no tempo and no key, but it may carry a root pitch of its own.
TSampleFacts OneShot(int rootPitch, const char* category) {
    TSampleFacts facts = Loop(0, -1, category);
    facts.RootPitch = rootPitch;
    return facts;
}

// A REX loop at 120 BPM with no key.
TSampleFacts Rex() {
    TSampleFacts facts = Loop(120, -1);
    facts.Rex = true;
    return facts;
}

} // namespace

TEST(PreviewFit, LoopsFollowTheSongsTempoAndPitchedSoundsItsKey) {
    const int cMajor = 0, aMinor = 21, eMajor = 4, fSharpMajor = 6, gMajor = 7;
    const struct {
        const char* Name;
        TPreviewSettings Settings;
        TSampleFacts Sample;
        double TimeRatio;
        int Semitones;
        std::uint32_t RexTempo;
    } cases[] = {
        {"a 120 BPM loop at 100 plays longer", Song(100, -1), Loop(120, -1), 1.2, 0, 0},
        {"a 90 BPM loop at 180 plays in half the time", Song(180, -1), Loop(90, -1), 0.5, 0, 0},
        {"sync off leaves the tempo", Song(100, -1, 0, false), Loop(120, -1), 1, 0, 0},
        {"a one-shot is never stretched", Song(100, -1), OneShot(-1, "kick"), 1, 0, 0},
        {"a REX loop is rendered at the tempo, not stretched", Song(95.5, -1), Rex(), 1, 0, 95500},
        {"a REX loop keeps its own tempo without sync", Song(95.5, -1, 0, false), Rex(), 1, 0, 0},
        {"up to the song's key", Song(120, eMajor), Loop(0, cMajor), 1, 4, 0},
        {"G to C goes up a fourth, not down a fifth", Song(120, cMajor), Loop(0, gMajor), 1, 5, 0},
        {"E to C goes down a third", Song(120, cMajor), Loop(0, eMajor), 1, -4, 0},
        {"a tritone goes up", Song(120, fSharpMajor), Loop(0, cMajor), 1, 6, 0},
        {"a relative minor needs no shift", Song(120, aMinor), Loop(0, cMajor), 1, 0, 0},
        {"a pitched one-shot moves its root to the tonic", Song(120, gMajor), OneShot(2, "bass"), 1, 5, 0},
        {"a drum stays put", Song(120, gMajor), OneShot(2, "snare"), 1, 0, 0},
        {"a drum loop stays put", Song(120, gMajor), Loop(0, cMajor, "percussion"), 1, 0, 0},
        {"no key, no shift", Song(120, gMajor), Loop(100, -1), 100.0 / 120, 0, 0},
        {"transpose adds to the shift", Song(120, eMajor, -12), Loop(0, cMajor), 1, -8, 0},
        {"transpose alone moves anything", Song(120, -1, 3), OneShot(-1, "kick"), 1, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPreviewFit fit = FitToSong(c.Settings, c.Sample);
        EXPECT_DOUBLE_EQ(fit.Shaping.TimeRatio, c.TimeRatio);
        EXPECT_EQ(fit.Semitones, c.Semitones);
        // The pitch scale must equal 2^(semitones/12), for example 2^(4/12) ≈ 1.26 for +4.
        EXPECT_NEAR(fit.Shaping.PitchScale, std::pow(2.0, c.Semitones / 12.0), 1e-12);
        EXPECT_EQ(fit.RexTempo, c.RexTempo);
    }
}

// The first second's level stands in for the file's until the analysis has it: it may
// turn a sample down, never up, since the rest of the file may peak higher.
TEST(PreviewFit, AQuickLevelIsNeverRaised) {
    TSampleFacts quiet = Loop(0, -1);
    quiet.Level = {-30.0, -20.0};
    // With default settings, -30 LUFS is raised by the 12 dB limit; once the level is quick, that
    // raise is held to 1.0, i.e. 0 dB.
    EXPECT_NEAR(FitToSong({}, quiet).Shaping.LevelGain, GainFactor(12), 1e-5);
    quiet.QuickLevel = true;
    EXPECT_FLOAT_EQ(FitToSong({}, quiet).Shaping.LevelGain, 1.0f);
    TSampleFacts loud = quiet;
    loud.Level = {-8.0, -0.5};
    // At -8 LUFS the default target of -18 LUFS calls for -10 dB, and a quick level may still turn
    // a sample down.
    EXPECT_NEAR(FitToSong({}, loud).Shaping.LevelGain, GainFactor(-10), 1e-5);
}

TEST(SongKeyText, NamesReadAsKeyIndexes) {
    const struct {
        const char* Text;
        int Key;
    } cases[] = {{"C", 0},         {"C major", 0}, {"Am", 21},    {"A minor", 21}, {"F#m", 18},
                 {"f# MINOR", 18}, {"Bb", 10},     {"Ebmin", 15}, {"B", 11},       {"bm", 23},
                 {"Cb", 11},       {"", -1},       {"H", -1},     {"C dorian", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyIndexFromText(QString::fromUtf8(c.Text)), c.Key) << c.Text;
    // Every key index must survive a round trip through its text.
    for (int key = 0; key < KeyCount; ++key)
        EXPECT_EQ(KeyIndexFromText(KeyIndexToText(key)), key) << key;
}

// Loops started on the beat keep to one grid from the first of them; a new tempo lays a new one.
TEST(BeatClock, LoopsStartOnTheNextBeatOfTheFirst) {
    TBeatClock clock;
    const struct {
        uint64_t Now;
        double Tempo;
        uint64_t Start;
    } steps[] = {
        {1000, 120, 1000},                 // the first starts at once: the grid's beat 0
        {1000 + 10, 120, 1000 + 22050},    // half a second a beat at 44.1 kHz
        {1000 + 22050, 120, 1000 + 22050}, // on a beat: that beat
        {1000 + 100000, 120, 1000 + 110250},
        {200000, 100, 200000}, // a new tempo: a new grid
        {200001, 100, 200000 + 26460},
    };
    for (const auto& step : steps)
        EXPECT_EQ(clock.NextBeat(step.Now, step.Tempo, 44100), step.Start) << step.Now;
}

// A beat given from outside (a Link session's) lays the grid: loops after it keep to it.
TEST(BeatClock, AFollowedBeatLaysTheGrid) {
    TBeatClock clock;
    EXPECT_EQ(clock.NextBeat(1000, 120, 44100), 1000u);
    // Follow returns now plus the given wait (5000 + 700) and moves the grid's origin there; later
    // starts count beats from 5700, and a time exactly on a beat returns that beat.
    EXPECT_EQ(clock.Follow(5000, 700, 120, 44100), 5700u);
    EXPECT_EQ(clock.NextBeat(6000, 120, 44100), 5700u + 22050);
    EXPECT_EQ(clock.NextBeat(5700 + 44100, 120, 44100), 5700u + 44100);
}
