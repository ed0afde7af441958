#include "DuplicatesWindowGap.h"

#include "ClusteredHits.h"
#include "EventGapMeter.h"
#include "RealisticLibrary.h"
#include "RememberedFirstSearch.h"
#include "analysis/AnalysisBytes.h"
#include "db/AnalysisTable.h"
#include "db/LibraryFixUps.h"
#include "db/SampleDB.h"
#include "duplicates/ui/DuplicatesForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// One in this many samples shares its decoded audio with the one before it.
constexpr size_t SameAudioEvery = 100;
// How many of the next files each file's remembered differing pairs are looked for among.
constexpr size_t RememberedWindow = 256;

struct TSampleRow {
    qint64 Id = 0;
    qint64 Size = 0;
    double Modified = 0;
    int Rate = 0;
};

std::vector<TSampleRow> SampleRows(TSamplesDatabase& db) {
    std::vector<TSampleRow> rows;
    TLibraryStatement s = db.PrepareEx(
        QStringLiteral("SELECT ID, FileSize, ModifiedDateTime, SampleRate FROM Sample ORDER BY ID"));
    while (s.Step() == SQLITE_ROW)
        rows.push_back({s.Column_Int64(0), s.Column_Int64(1), s.Column_Double(2), s.Column_Int(3)});
    return rows;
}

// Every sample gets a current analysis with a drum hit's outline and features; its
// file is not on disk, so the search compares outlines and features and groups
// the samples of one fingerprint, but reads and decodes nothing.
// The hits stand for the samples in the order of their identifiers.
void AnalyseEverySample(TSamplesDatabase& db, const TClusteredHits& hits) {
    const std::vector<TSampleRow> rows = SampleRows(db);
    std::vector<TStoredAnalysis> analyses(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        TStoredAnalysis& a = analyses[i];
        a.Sample = SampleId(rows[i].Id);
        a.File = {rows[i].Size, rows[i].Modified};
        a.Version = AnalysisVersion;
        a.Category = QStringLiteral("snare");
        const bool sameAudio = i % SameAudioEvery == 1 && rows[i].Rate == rows[i - 1].Rate;
        a.Fingerprint = sameAudio ? analyses[i - 1].Fingerprint : QByteArray::number(qulonglong(i));
        a.Features = FeaturesToBytes(hits.Files[i].Features);
        a.Thumbnail = hits.Files[i].Thumbnail;
    }
    TAnalysisTable::CreateIfMissing(db);
    db.StartTransaction();
    TAnalysisTable(db).Write(analyses);
    db.Commit();
}

struct TSearchRun {
    double Seconds = 0;
    double LongestGapMs = 0;
    double Gap99Ms = 0;
    int Groups = 0;
};

TSearchRun SearchInWindow(TSamplesDatabase& db) {
    TDuplicatesForm form(db, QString());
    form.show();
    QCoreApplication::processEvents();
    QSignalSpy ended(&form, &TDuplicatesForm::SearchEnded);
    QElapsedTimer timer;
    timer.start();
    TEventGapMeter meter;
    form.Start();
    ended.wait(3600 * 1000);
    QCoreApplication::processEvents(); // the groups painted
    return {double(timer.elapsed()) / 1000, meter.LongestMs(), meter.PercentileMs(0.99), form.GroupCount()};
}

// A copy of the realistic library of this size, opened, each sample analysed as hits says.
void OpenAnalysedLibrary(TSamplesDatabase& db, const QTemporaryDir& folder, int samples,
                         const TClusteredHits& hits) {
    const QString path = folder.filePath(QStringLiteral("Crateon.db3"));
    QFile::copy(CachedRealisticLibrary(samples, samples / 20), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db.SetDatabaseName(path);
    db.Open();
    ApplyLibraryFixUps(db); // as the program does when it opens a library
    AnalyseEverySample(db, hits);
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
    state.counters["hashes"] = double(remembered.Hashes);
    state.counters["searched"] = double(remembered.Searched);
    state.counters["near_pairs"] = double(remembered.NearPairs);
    state.counters["other_pairs"] = double(remembered.OtherPairs);
}
