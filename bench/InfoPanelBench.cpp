// The info panel's chart counts on generated libraries of 100,000 and 1,000,000
// samples: the count itself per chart page, and the window's longest gap between
// event-loop turns while a page's chart is counted.
#include "EventGapMeter.h"
#include "LibraryGenerator.h"
#include "browser/ui/InfoPanelFrame.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/SampleStatistics.h"
#include "db/SchemaUpdater.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct TGeneratedLibrary {
    QTemporaryDir Dir;
    TSamplesDatabase DB;
};

// One library per size, made once and opened as the program opens it.
TSamplesDatabase& Library(int sampleTotal) {
    static std::map<int, std::unique_ptr<TGeneratedLibrary>> libraries;
    auto& library = libraries[sampleTotal];
    if (!library) {
        library = std::make_unique<TGeneratedLibrary>();
        Log.SetFileName(library->Dir.filePath(QStringLiteral("Crateon.log")));
        TSamplesDatabase& db = library->DB;
        db.SetDatabaseName(library->Dir.filePath(QStringLiteral("Crateon.db3")));
        db.OpenWithAutoCreate();
        TSchemaUpdater().Execute(db);
        db.StartTransaction();
        FillLibrary(db, sampleTotal, sampleTotal / 20);
        db.Commit();
        db.Close();
        db.Open();
        db.SetLockingMode(TLockingMode::lmExclusive);
    }
    return library->DB;
}

const char* const ChartColumns[] = {"Channels", "BitsPerSample", "FileType", "Rating"};

void BM_ChartCount(benchmark::State& state) {
    const QString column = QLatin1String(ChartColumns[state.range(1)]);
    TSamplesDatabase& db = Library(int(state.range(0)));
    state.SetLabel(column.toStdString());
    for (auto _ : state) {
        TSampleStatisticsQuery query(db, column);
        benchmark::DoNotOptimize(query.Run());
    }
}

// A zero-interval timer notes the longest gap between its turns from the page's
// request to its chart; the window serves its events at least that often.
void BM_ChartPageLongestEventGap(benchmark::State& state) {
    TSamplesDatabase& db = Library(int(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        TInfoPanelFrame panel(db);
        panel.show();
        bool arrived = false;
        QObject::connect(&panel, &TInfoPanelFrame::ChartUpdated, [&] { arrived = true; });
        TEventGapMeter meter;
        panel.SetStatsColumn(QStringLiteral("Channels"));
        while (!arrived)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, meter.LongestMs());
    }
    state.counters["longest_event_gap_ms"] = longest;
}

} // namespace

BENCHMARK(BM_ChartCount)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ChartPageLongestEventGap)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
