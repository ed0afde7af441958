/*
 * Benchmarks the duplicates window over a generated analysed library of clustered hits.
 * SearchInWindow opens a fresh form on the shared database, starts a search, and waits for
 * SearchEnded while an event gap meter runs. It returns the elapsed seconds, the longest and
 * 99th-percentile event gaps, and the group count. The gap benchmark runs two searches per
 * iteration on the same database, so the second meets whatever the first left behind. The
 * remembered benchmark first writes remembered checks through RememberFirstSearch from the hits'
 * RecordingOf, then times single searches.
 */
#include "DuplicatesWindowGap.h"

#include "AnalysedBenchLibrary.h"
#include "ClusteredHits.h"
#include "EventGapMeter.h"
#include "RememberedFirstSearch.h"
#include "db/SampleDB.h"
#include "duplicates/ui/DuplicatesForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// How many of the next files each file's remembered differing pairs are looked for among.
constexpr size_t RememberedWindow = 256;

// One search's figures: wall time in seconds, longest and 99th-percentile event gaps in
// milliseconds, and the number of groups the window lists.
struct TSearchRun {
    double Seconds = 0;
    double LongestGapMs = 0;
    double Gap99Ms = 0;
    int Groups = 0;
};

// The empty QString is passed as the form's second argument as it stands; one processEvents turn
// lets the shown window settle before timing starts.
TSearchRun SearchInWindow(TSamplesDatabase& db) {
    TDuplicatesForm form(db, QString());
    form.show();
    QCoreApplication::processEvents();
    // The spy exists before Start, so a SearchEnded emitted at any point after Start is caught.
    QSignalSpy ended(&form, &TDuplicatesForm::SearchEnded);
    QElapsedTimer timer;
    timer.start();
    TEventGapMeter meter;
    form.Start();
    // Waits at most one hour (3600 × 1000 ms); the run's figures are returned whether or not the
    // signal came.
    ended.wait(3600 * 1000);
    QCoreApplication::processEvents(); // the groups painted
    return {double(timer.elapsed()) / 1000, meter.LongestMs(), meter.PercentileMs(0.99), form.GroupCount()};
}

} // namespace

void BM_DuplicatesWindowGap(benchmark::State& state) {
    const int samples = int(state.range(0));
    const QTemporaryDir folder;
    TSamplesDatabase db;
    OpenAnalysedLibrary(db, folder, samples, ClusteredHits(size_t(samples)));
    for (auto _ : state) {
        const TSearchRun first = SearchInWindow(db);
        const TSearchRun second = SearchInWindow(db);
        state.counters["first_s"] = first.Seconds;
        state.counters["first_gap_ms"] = first.LongestGapMs;
        state.counters["first_gap_p99_ms"] = first.Gap99Ms;
        state.counters["second_s"] = second.Seconds;
        state.counters["second_gap_ms"] = second.LongestGapMs;
        state.counters["groups"] = second.Groups;
    }
}

void BM_DuplicatesWindowRemembered(benchmark::State& state) {
    const int samples = int(state.range(0));
    const QTemporaryDir folder;
    TSamplesDatabase db;
    TRememberedCounts remembered;
    {
        // The hits live only in this block: once the library is filled and the first search
        // remembered, only the database is needed for the timed loop.
        const TClusteredHits hits = ClusteredHits(size_t(samples));
        OpenAnalysedLibrary(db, folder, samples, hits);
        remembered = RememberFirstSearch(db, hits.RecordingOf, RememberedWindow);
    }
    for (auto _ : state) {
        const TSearchRun run = SearchInWindow(db);
        state.counters["search_s"] = run.Seconds;
        state.counters["gap_ms"] = run.LongestGapMs;
        state.counters["gap_p99_ms"] = run.Gap99Ms;
        state.counters["groups"] = run.Groups;
    }
    // The remembered counts come from the one preparatory search, so they are set once after the
    // loop.
    state.counters["hashes"] = double(remembered.Hashes);
    state.counters["searched"] = double(remembered.Searched);
    state.counters["near_pairs"] = double(remembered.NearPairs);
    state.counters["other_pairs"] = double(remembered.OtherPairs);
}
