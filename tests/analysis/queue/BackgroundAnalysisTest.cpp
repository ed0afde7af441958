/*
 * Drives TBackgroundAnalysis against a temporary library: each test writes WAV files, records them
 * as samples, runs the analysis and checks the stored rows, the committed sample IDs and the
 * progress it reports. RunToEnd passes the committed IDs to the fixture's own connection through
 * NoteWrittenElsewhere, and the list-index checks depend on that step. TGate holds the single
 * worker inside its first file, so Stop and SetPaused can be tested while work is in flight.
 * TearDown waits on TDetachedWork so no worker outlives the library. Free-standing tests cover the
 * worker count, a library that cannot be opened, and the progress text.
 */
#include "AnalysisFixtures.h"
#include "LibraryFixture.h"

#include "analysis/AnalysisBytes.h"
#include "analysis/SampleAnalyser.h"
#include "analysis/queue/AnalysisProgressText.h"
#include "analysis/queue/BackgroundAnalysis.h"
#include "core/DetachedWork.h"
#include "db/LibraryFixUps.h"
#include "db/SampleListIndex.h"
#include "db/SampleListQuery.h"
#include "smartgroups/SmartGroup.h"
#include "support/ScopedLocale.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <condition_variable>
#include <mutex>
#include <sndfile.h>

using namespace Fixtures;

namespace {

// Holds every analysis at its start until opened, and counts the files begun.
class TGate {
public:
    // Counts the call and notifies before blocking, so WaitBegun sees that the worker has entered
    // a file. The real analysis runs only once Open has set FOpen.
    TSampleAnalysis Analyse(const QString& path) {
        std::unique_lock lock(FMutex);
        ++FBegun;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FOpen; });
        return AnalyseSample(path);
    }
    // Sets FOpen under the lock and wakes every held worker. Nothing resets it, so the gate stays
    // open from then on.
    void Open() {
        const std::lock_guard lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    // Returns false if fewer than files calls have begun within 30 s, so a stuck queue fails the
    // assertion instead of hanging the test.
    bool WaitBegun(int files) {
        std::unique_lock lock(FMutex);
        return FChanged.wait_for(lock, std::chrono::seconds(30), [&] { return FBegun >= files; });
    }
    int Begun() {
        const std::lock_guard lock(FMutex);
        return FBegun;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = false;
    int FBegun = 0;
};

// Builds on TLibraryTest, which supplies FDB, FDir and FPath for a temporary library.
class BackgroundAnalysisTest : public TLibraryTest {
protected:
    void SetUp() override {
        TLibraryTest::SetUp();
        ApplyLibraryFixUps(FDB);
    }
    void TearDown() override {
        // Workers left in a file end before the library goes.
        EXPECT_TRUE(TDetachedWork::WaitAll(std::chrono::seconds(30)));
        TLibraryTest::TearDown();
    }

    // Writes the sound and records it as the scanner would: its size and time.
    qint64 AddSound(const QString& name, const std::vector<float>& samples) {
        // Writes mono 16-bit PCM WAV into the fixture directory. The sample row stores that
        // directory, with a trailing slash, as its Path.
        const QString path = FilePath(name + QStringLiteral(".wav"));
        WriteMono(path, samples, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        TTestSample sample;
        sample.Name = name;
        sample.Path = FDir.path() + QLatin1Char('/');
        // Size and modification time come from the written file, so the row matches the disk and
        // the file counts as unchanged.
        sample.FileSize = QFileInfo(path).size();
        sample.Modified = QFileInfo(path).lastModified();
        return AddSample(sample);
    }
    // Arguments are positional: the library path, the worker count, two fixed values 64 and 50,
    // then the analyser callback. Tests replace Analyse when they need a TGate.
    TBackgroundAnalysis::TSetup Setup(int workers = 2) {
        return {FPath, workers, 64, 50, [](const QString& path) { return AnalyseSample(path); }};
    }
    // Runs an analysis to its end and hands its committed samples to the window's connection.
    TAnalysisProgress RunToEnd(TBackgroundAnalysis::TSetup setup) {
        // The analysis lives only in this scope, so its results are taken before its destructor
        // runs.
        TBackgroundAnalysis analysis(std::move(setup));
        // A timeout is recorded as a failure, but the function still returns the progress reached
        // by then.
        EXPECT_TRUE(analysis.WaitFinished(120000));
        const std::vector<qint64> committed = analysis.TakeCommittedSampleIDs();
        // Hands exactly the committed IDs to FDB. The first test relies on this when it checks
        // that the window's list keys followed the writes.
        FDB.NoteWrittenElsewhere(committed);
        // FCommitted accumulates across runs. Tests that want only a later run's IDs clear it
        // first.
        FCommitted.insert(FCommitted.end(), committed.begin(), committed.end());
        return analysis.Progress();
    }
    // Counts rows in the SampleAnalysis table directly, not through the Analyses() accessor.
    qint64 Stored() { return QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleAnalysis")); }

    std::vector<qint64> FCommitted;
};

// Polls every 5 ms for up to 30 s. Progress is read once more after the loop, so a finish that
// lands at the limit still counts.
bool WaitDone(const TBackgroundAnalysis& analysis, int done) {
    QElapsedTimer timer;
    timer.start();
    while (analysis.Progress().Done < done && timer.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return analysis.Progress().Done >= done;
}

} // namespace

TEST_F(BackgroundAnalysisTest, AnalysesEverySoundOnceAndReportsWhatItStored) {
    const qint64 loop = AddSound(QStringLiteral("Loop 120"), ClickLoop(120, 8));
    const qint64 note = AddSound(QStringLiteral("Note A"), Note(MidiHz(69), 1.5));

    ASSERT_TRUE(FDB.SampleListIndex().All(soName, false)); // the list's keys are in memory

    // The default setup uses two workers.
    const TAnalysisProgress progress = RunToEnd(Setup());
    EXPECT_TRUE(progress.Failure.isEmpty()) << qPrintable(progress.Failure);
    EXPECT_EQ(progress.Done, 2);
    EXPECT_EQ(progress.Total, 2);
    // Once Done equals Total, SecondsLeft must be 0.
    EXPECT_EQ(progress.SecondsLeft, 0);
    EXPECT_GT(progress.SamplesPerSecond, 0);
    // With two workers the commit order varies, so the IDs are sorted before comparing.
    std::sort(FCommitted.begin(), FCommitted.end());
    EXPECT_EQ(FCommitted, (std::vector<qint64>{loop, note}));

    const std::optional<TStoredAnalysis> loopResult = FDB.Analyses().Of(SampleId(loop));
    ASSERT_TRUE(loopResult);
    EXPECT_TRUE(loopResult->Error.isEmpty()) << qPrintable(loopResult->Error);
    EXPECT_TRUE(loopResult->Loop);
    ASSERT_TRUE(loopResult->Tempo);
    // The tolerance is 1.2 BPM, 1 % of 120.
    EXPECT_NEAR(*loopResult->Tempo, 120, 1.2);
    EXPECT_EQ(loopResult->Beats, 8);
    EXPECT_EQ(loopResult->Version, AnalysisVersion);
    EXPECT_EQ(loopResult->Thumbnail.size(), 256);

    const std::optional<TStoredAnalysis> noteResult = FDB.Analyses().Of(SampleId(note));
    ASSERT_TRUE(noteResult);
    EXPECT_FALSE(noteResult->Loop);
    EXPECT_FALSE(noteResult->Tempo);
    // MidiHz(69) is A: 69 mod 12 = 9, counting C as 0.
    EXPECT_EQ(noteResult->PitchClass, 9);
    ASSERT_TRUE(noteResult->Loudness);
    EXPECT_LT(*noteResult->Loudness, 0);
    EXPECT_FALSE(noteResult->Features.isEmpty());

    // The window's keys followed the writes and still list both samples.
    EXPECT_TRUE(FDB.SampleListIndex().Ready());
    // The list is ordered by name, so "Loop 120" comes before "Note A" and the expected order is
    // loop, note.
    const std::optional<std::vector<qint64>> listed = FDB.SampleListIndex().All(soName, false);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (std::vector<qint64>{loop, note}));

    // A second run finds nothing to do: what is stored and current stays.
    const TAnalysisProgress again = RunToEnd(Setup());
    EXPECT_EQ(again.Total, 0);
    EXPECT_TRUE(again.Finished);
}

// Only what is missing is done again: a changed file, not the others.
TEST_F(BackgroundAnalysisTest, ARunAfterAChangeRedoesOnlyTheChangedFile) {
    // Pitches 60 and 62. The rewrite uses 64, and 64 mod 12 = 4 is the pitch class the last check
    // expects.
    AddSound(QStringLiteral("Kept"), Note(MidiHz(60), 0.5));
    const qint64 changed = AddSound(QStringLiteral("Changed"), Note(MidiHz(62), 0.5));
    RunToEnd(Setup());

    const QString path = FilePath(QStringLiteral("Changed.wav"));
    WriteMono(path, Note(MidiHz(64), 0.7), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Only FileSize is updated, not the modification time. A change of size alone must make the
    // sample due again.
    FDB.Execute16(QStringLiteral("UPDATE Sample SET FileSize = %1 WHERE ID = %2")
                      .arg(QFileInfo(path).size())
                      .arg(changed));
    // Cleared so FCommitted holds only the second run's IDs.
    FCommitted.clear();
    const TAnalysisProgress progress = RunToEnd(Setup(1));
    EXPECT_EQ(progress.Total, 1);
    EXPECT_EQ(FCommitted, std::vector<qint64>{changed});
    EXPECT_EQ(FDB.Analyses().Of(SampleId(changed))->PitchClass, 4);
}

// A file that cannot be read gets its reason stored, and is not tried again until it changes.
TEST_F(BackgroundAnalysisTest, AnUnreadableFileIsRecordedNotRetried) {
    // A sample row with no file behind it. Size and time keep TTestSample's defaults.
    TTestSample missing;
    missing.Name = QStringLiteral("Not there");
    missing.Path = FDir.path() + QLatin1Char('/');
    const qint64 id = AddSample(missing);
    const TAnalysisProgress progress = RunToEnd(Setup());
    // A missing file is a result for that sample, not a failure of the run: Failure stays empty
    // and Done still counts it.
    EXPECT_TRUE(progress.Failure.isEmpty());
    EXPECT_EQ(progress.Done, 1);
    ASSERT_TRUE(FDB.Analyses().Of(SampleId(id)));
    EXPECT_FALSE(FDB.Analyses().Of(SampleId(id))->Error.isEmpty());
    // The stored error counts as current for this version, so nothing is left pending.
    EXPECT_EQ(FDB.Analyses().CountPending(AnalysisVersion), 0);
}

// Stop does not wait for a worker in the middle of a file: the writer ends at
// once, and what the worker finishes later is not stored.
TEST_F(BackgroundAnalysisTest, StopEndsTheWriterWhileAWorkerIsStillInAFile) {
    AddSound(QStringLiteral("One"), Note(MidiHz(60), 0.5));
    AddSound(QStringLiteral("Two"), Note(MidiHz(62), 0.5));
    // Shared ownership keeps the gate alive for the worker's callback, even after the analysis
    // object is gone.
    auto gate = std::make_shared<TGate>();
    TBackgroundAnalysis::TSetup setup = Setup(1);
    setup.Analyse = [gate](const QString& path) { return gate->Analyse(path); };
    TBackgroundAnalysis analysis(std::move(setup));
    // Stop only after the single worker is inside its first file.
    ASSERT_TRUE(gate->WaitBegun(1));

    // The worker is still blocked in the gate here, so WaitFinished returning shows the writer
    // ended without waiting for it.
    analysis.Stop();
    EXPECT_TRUE(analysis.WaitFinished(30000));
    EXPECT_EQ(gate->Begun(), 1); // the worker is still held in its first file
    EXPECT_EQ(analysis.Progress().Done, 0);

    gate->Open();
    // Opening the gate lets the held worker finish. WaitAll then waits for that detached work to
    // end.
    EXPECT_TRUE(TDetachedWork::WaitAll(std::chrono::seconds(30)));
    // Still one: after Stop the worker takes no second file.
    EXPECT_EQ(gate->Begun(), 1);
    // Neither result was stored, so both samples remain pending.
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(FDB.Analyses().CountPending(AnalysisVersion), 2);
}

// Paused, the workers finish the file in hand and begin no other until resumed.
TEST_F(BackgroundAnalysisTest, PausedItBeginsNoNewFile) {
    for (int note = 0; note < 3; ++note)
        AddSound(QStringLiteral("Note %1").arg(note), Note(MidiHz(60 + note), 0.5));
    auto gate = std::make_shared<TGate>();
    TBackgroundAnalysis::TSetup setup = Setup(1);
    setup.Analyse = [gate](const QString& path) { return gate->Analyse(path); };
    TBackgroundAnalysis analysis(std::move(setup));
    ASSERT_TRUE(gate->WaitBegun(1));

    // The pause is set before the gate opens, so it takes effect while the worker is in the middle
    // of a file.
    analysis.SetPaused(true);
    gate->Open();
    // The file in hand still completes and is counted during the pause.
    ASSERT_TRUE(WaitDone(analysis, 1));
    EXPECT_TRUE(analysis.Progress().Paused);
    EXPECT_EQ(gate->Begun(), 1);

    // Resuming lets the other two files run.
    analysis.SetPaused(false);
    ASSERT_TRUE(analysis.WaitFinished(120000));
    EXPECT_EQ(analysis.Progress().Done, 3);
    EXPECT_EQ(Stored(), 3);
}

TEST(BackgroundAnalysisWorkers, AreAtLeastOneAndAtMostTheCores) {
    // hardware_concurrency may return 0, hence the floor of 1.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    // Requests are clamped: 0 and 1 both give 1, and 1000 gives the core count.
    EXPECT_EQ(TBackgroundAnalysis::WorkersFor(0), 1);
    EXPECT_EQ(TBackgroundAnalysis::WorkersFor(1), 1);
    EXPECT_EQ(TBackgroundAnalysis::WorkersFor(1000), cores);
}

// A library it cannot open ends it with the reason, not a crash.
TEST(BackgroundAnalysisFailure, ALibraryThatCannotBeOpenedEndsItWithTheReason) {
    QTemporaryDir dir;
    // The folder named missing does not exist, so the library cannot be opened.
    TBackgroundAnalysis analysis({dir.filePath(QStringLiteral("missing/Crateon.db3")), 1, 64, 50,
                                  [](const QString& path) { return AnalyseSample(path); }});
    ASSERT_TRUE(analysis.WaitFinished(30000));
    EXPECT_FALSE(analysis.Progress().Failure.isEmpty());
}

TEST(AnalysisProgressText, SaysHowFarItIsAndHowLongItHasLeft) {
    // A US English locale makes the thousands separator a comma.
    const TScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct TCase {
        TAnalysisProgress Progress;
        const char* Text;
    };
    // Reading the texts, the fields are done, total, rate per second, seconds left, paused,
    // finished and failure. The worked values: 95 s is shown as about 2 min, 16 s as less than a
    // minute, and 19996 s as 5 h 33 min (the 16 s are dropped). A finished run gives empty text
    // unless a failure is set.
    const TCase cases[] = {
        {{0, 0, 0, -1, false, false, {}}, "Looking for samples to analyse"},
        {{0, 5000, 0, -1, false, false, {}}, "Analysing samples: 0 of 5,000"},
        {{1200, 5000, 40, 95, false, false, {}},
         "Analysing samples: 1,200 of 5,000 (40 a second, about 2 min left)"},
        {{10, 50, 2.5, 16, false, false, {}},
         "Analysing samples: 10 of 50 (2.5 a second, less than a minute left)"},
        {{10, 50000, 2.5, 19996, false, false, {}},
         "Analysing samples: 10 of 50,000 (2.5 a second, about 5 h 33 min left)"},
        {{10, 50, 2.5, 16, true, false, {}}, "Analysis paused: 10 of 50"},
        {{50, 50, 2.5, 0, false, true, {}}, ""},
        {{3, 50, 2.5, 0, false, true, QStringLiteral("disk I/O error")}, "Analysis stopped: disk I/O error"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AnalysisProgressText(c.Progress), QString::fromUtf8(c.Text)) << c.Text;
}

// From the files to what the user sees: the real analysis's results, and the
// user's correction, select samples the way the navigator and smart groups ask.
// Analysing again (asked for first) keeps the correction.
TEST_F(BackgroundAnalysisTest, StoredResultsAndCorrectionsSelectThroughTheRules) {
    // A tempo of 124 falls inside the 120–140 range tested below.
    const qint64 loop = AddSound(QStringLiteral("Loop 124"), ClickLoop(124, 8));
    std::vector<float> quietNote = Note(MidiHz(69), 1.5);
    for (float& value : quietNote)
        value *= 0.02f; // about 34 dB down
    const qint64 loud = AddSound(QStringLiteral("Loud A"), Note(MidiHz(69), 1.5));
    const qint64 quiet = AddSound(QStringLiteral("Quiet A"), quietNote);
    ASSERT_TRUE(RunToEnd(Setup()).Failure.isEmpty());
    // Checks the premise that -20 separates the two notes. The value_or defaults make a missing
    // loudness fail.
    ASSERT_TRUE(FDB.Analyses().Of(SampleId(loud))->Loudness.value_or(-100) > -20);
    ASSERT_TRUE(FDB.Analyses().Of(SampleId(quiet))->Loudness.value_or(0) < -20);
    // Both notes get the category snare as a correction, with the first two members left empty.
    FDB.Corrections().Set(SampleId(loud), {{}, {}, QStringLiteral("snare")});
    FDB.Corrections().Set(SampleId(quiet), {{}, {}, QStringLiteral("snare")});
    // Turns the rules into a smart group's WHERE clause and returns the matching sample IDs,
    // sorted so results compare as sets.
    const auto selected = [&](std::initializer_list<TSmartGroupRule> rules) {
        TSmartGroup group;
        for (const TSmartGroupRule& rule : rules)
            group.AddRule(rule.Item(), rule.Comparison(), rule.Value1(), rule.Value2());
        std::vector<qint64> ids = SelectSampleIDs(FDB, SampleListSql(group.AsWhereClause(), -1, false));
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const TSmartGroupRule snare(riCategory, rcIs, QStringLiteral("snare"));
    const TSmartGroupRule aboveMinus20(riLoudness, rcIsGreaterThan, QStringLiteral("-20"));
    // Both rules must hold: only the loud note is snare and above -20.
    EXPECT_EQ(selected({snare, aboveMinus20}), std::vector<qint64>{loud});
    EXPECT_EQ(selected({snare}), (std::vector<qint64>{loud, quiet}));
    // The two tempo rules form the range [120, 140), and only the loop is expected inside it.
    EXPECT_EQ(selected({{riAnyTempo, rcIsGreaterThanOrEqual, QStringLiteral("120")},
                        {riAnyTempo, rcIsLessThan, QStringLiteral("140")}}),
              std::vector<qint64>{loop});
    // Both notes are A, root note 9. On failure the message shows each note's pitch class and key.
    EXPECT_EQ(selected({{riRootNote, rcIs, QStringLiteral("9")}}), (std::vector<qint64>{loud, quiet}))
        << "loud: " << FDB.Analyses().Of(SampleId(loud))->PitchClass.value_or(-1) << " key "
        << FDB.Analyses().Of(SampleId(loud))->KeyIndex.value_or(-1)
        << "; quiet: " << FDB.Analyses().Of(SampleId(quiet))->PitchClass.value_or(-1) << " key "
        << FDB.Analyses().Of(SampleId(quiet))->KeyIndex.value_or(-1);

    // Requeue puts the quiet sample first in the pending list even though its analysis is current.
    FDB.Analyses().Requeue({SampleId(quiet)});
    EXPECT_EQ(FDB.Analyses().Pending(AnalysisVersion).front().Sample, SampleId(quiet));
    // Only the requeued sample is analysed again.
    ASSERT_EQ(RunToEnd(Setup()).Done, 1);
    EXPECT_EQ(FDB.Analyses().Of(SampleId(quiet))->Version, AnalysisVersion);
    // The category correction survives the new analysis.
    EXPECT_EQ(selected({snare}), (std::vector<qint64>{loud, quiet}));
}
