#include "EventGapMeter.h"
#include "ListBenchSupport.h"
#include "RealisticLibrary.h"
#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "db/SampleDB.h"
#include "db/SampleKeys.h"
#include "db/SampleListQuery.h"
#include "db/SampleOrders.h"
#include "smartgroups/SmartGroup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>

// The sample list on a realistic library of 1,000,000 samples in 50,000 folders,
// with real widgets on the offscreen platform. Every list figure stands next to
// the bare statement it replaces, run through SQLite's C interface on the same
// connection in the same run; "ratio" is the list's time over the bare time.
namespace {

constexpr int SampleTotal = 1000000;
constexpr int FolderTotal = 50000;
constexpr int ScreenRows = 40;

std::unique_ptr<TSampleListFrame> GList;
std::map<std::string, double> GBareSeconds; // by the name of what was measured

using TClock = std::chrono::steady_clock;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::string OrderName(int order, bool descending) {
    return std::string(SampleColumnInfo(order).Caption) + (descending ? "/DESC" : "/ASC");
}

std::unique_ptr<TSmartGroup> SearchGroup(const QString& text) {
    auto group = std::make_unique<TSmartGroup>();
    group->SetComparisonType(ctOr);
    for (TRuleItem item : {riName, riPath, riComment})
        group->AddRule(item, rcContains, text, QString());
    return group;
}

// The statement as SQLite runs it, the identifiers collected as the list would.
void RunBare(benchmark::State& state, const std::string& name, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    std::vector<qint64> ids;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        ids.clear();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(DM->DB->Handle(), text.constData(), int(text.size()), &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        seconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    GBareSeconds[name] = seconds / double(state.iterations());
    state.counters["rows"] = double(ids.size());
}

void LoadWholeList() {
    GList->Load();
    WaitForWholeList(*GList);
}

// Loads the list as a navigator click or a header click does, timed per load until
// the whole list is in (untilWhole, when given, waits for it instead).
void RunLoads(benchmark::State& state, const std::string& bareName, const std::function<void()>& beforeEach,
              const std::function<void(double loadSeconds)>& untilWhole = {}) {
    double seconds = 0;
    for (auto _ : state) {
        beforeEach();
        const auto start = TClock::now();
        GList->Load();
        if (untilWhole)
            untilWhole(std::chrono::duration<double>(TClock::now() - start).count());
        else
            WaitForWholeList(*GList);
        seconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    state.counters["rows"] = GList->Count();
    state.counters["ratio"] = seconds / double(state.iterations()) / GBareSeconds[bareName];
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ListBare(benchmark::State& state, int order, bool descending) {
    RunBare(state, OrderName(order, descending), SampleListSql(QString(), order, descending));
}

// With the keys already in memory: what every load after the first costs.
void BM_ListLoad(benchmark::State& state, int order, bool descending) {
    GList->SetSmartGroup(nullptr);
    GList->SetSortOrder(order, descending);
    LoadWholeList();
    RunLoads(state, OrderName(order, descending), [] {});
}

// A rating changed just before each load: the keys follow one sample.
void BM_ListLoadAfterRating(benchmark::State& state) {
    GList->SetSmartGroup(nullptr);
    GList->SetSortOrder(scRating, true);
    LoadWholeList();
    qint64 id = 1;
    RunLoads(state, OrderName(scRating, true), [&] {
        DM->DB->Samples().UpdateRating(SampleId(id), int(id % 6));
        id += 7919;
    });
}

// The first load after the keys were dropped (a folder renamed while the whole
// library is listed): the first screenful comes from the statement at once, and the
// keys are read between events until the whole list replaces it. Timed to the whole
// list, with the longest gap between event-loop turns meanwhile.
void BM_ListLoadCold(benchmark::State& state) {
    GList->SetSmartGroup(nullptr);
    GList->SetSortOrder(scName, false);
    LoadWholeList();
    double firstScreenful = 0;
    double longestGap = 0;
    double p99Gap = 0;
    RunLoads(
        state, OrderName(scName, false),
        [] { DM->DB->Execute("UPDATE Path SET SeenInLastScan = SeenInLastScan WHERE ID = 1"); },
        [&](double loadSeconds) {
            firstScreenful = std::max(firstScreenful, loadSeconds);
            TEventGapMeter meter;
            WaitForWholeList(*GList);
            longestGap = std::max(longestGap, meter.LongestMs());
            p99Gap = std::max(p99Gap, meter.PercentileMs(0.99));
        });
    state.counters["first_screenful_ms"] = firstScreenful * 1000.0;
    state.counters["longest_event_gap_ms"] = longestGap;
    state.counters["p99_event_gap_ms"] = p99Gap;
}

// From the load a navigator click starts until the first screenful is painted,
// with the sample cache empty as after a click on another part of the library.
void BM_FirstScreenful(benchmark::State& state, int order) {
    GList->SetSmartGroup(nullptr);
    GList->SetSortOrder(order, false);
    LoadWholeList();
    QWidget* viewport = GList->List()->viewport();
    double seconds = 0;
    for (auto _ : state) {
        DM->DB->Samples().ClearCache();
        const auto start = TClock::now();
        GList->Load();
        benchmark::DoNotOptimize(viewport->grab());
        seconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    state.counters["ms"] = seconds / double(state.iterations()) * 1000.0;
}

// The orders made from keys in memory as a session's first sort by a column makes
// them: the texts ranked, the name order (every order's tie-break), then the column's.
void BM_OrdersFromKeys(benchmark::State& state, int order) {
    static TSampleKeys keys;
    static const bool loaded = keys.LoadAll(DM->DB->Handle());
    if (!loaded)
        state.SkipWithError("the keys cannot hold this library");
    for (auto _ : state) {
        TSampleOrders orders(keys);
        benchmark::DoNotOptimize(orders.Ascending(order).size());
    }
}

void BM_SearchBare(benchmark::State& state, QString text) {
    RunBare(state, "search " + text.toStdString(),
            SampleListSql(SearchGroup(text)->AsWhereClause(), scName, false));
}

void BM_Search(benchmark::State& state, QString text) {
    const std::unique_ptr<TSmartGroup> group = SearchGroup(text);
    GList->SetSmartGroup(group.get());
    GList->SetSortOrder(scName, false);
    LoadWholeList();
    RunLoads(state, "search " + text.toStdString(), [] {});
}

void InstallLibrary(const QString& dataHome) {
    const QString folder = dataHome + QStringLiteral("/Vellmark/Crateon");
    QDir().mkpath(folder);
    QFile::copy(CachedRealisticLibrary(SampleTotal, FolderTotal), folder + QStringLiteral("/Crateon.db3"));
}

void Register() {
    for (int order = 0; order < SampleColumnCount; ++order)
        for (const bool descending : {false, true}) {
            const std::string name = OrderName(order, descending);
            benchmark::RegisterBenchmark(("BM_ListBare/" + name).c_str(), BM_ListBare, order, descending)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_ListLoad/" + name).c_str(), BM_ListLoad, order, descending)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::RegisterBenchmark("BM_ListLoadAfterRating", BM_ListLoadAfterRating)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ListLoadCold", BM_ListLoadCold)->Unit(benchmark::kMillisecond);
    for (const int order : {int(scName), int(scTempo), int(scPath)})
        benchmark::RegisterBenchmark(
            (std::string("BM_OrdersFromKeys/") + SampleColumnInfo(order).Caption).c_str(), BM_OrdersFromKeys,
            order)
            ->Unit(benchmark::kMillisecond);
    for (const int order : {int(scName), int(scTempo), int(scPath)})
        benchmark::RegisterBenchmark(
            (std::string("BM_FirstScreenful/") + SampleColumnInfo(order).Caption).c_str(), BM_FirstScreenful,
            order)
            ->Unit(benchmark::kMillisecond);
    for (const QString& text : {QStringLiteral("kick"), QStringLiteral("é")}) {
        const std::string name = text.toStdString();
        benchmark::RegisterBenchmark(("BM_SearchBare/" + name).c_str(), BM_SearchBare, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Search/" + name).c_str(), BM_Search, text)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InstallLibrary(home.path());
    auto dm = std::make_unique<TDM>();
    if (StartupFailed)
        return 1;
    GList = ShownSampleList(ScreenRows);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GList.reset();
    dm.reset();
    return 0;
}
