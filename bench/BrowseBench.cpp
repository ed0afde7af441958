/*
 * Times the folder navigator and the sample list over a generated library of 100,000 samples in
 * 5,000 folders, with tag categories, tags and groups. main creates the application and data
 * module, fills the library and builds one shown list that every list benchmark shares through
 * GList. Each sort column is registered twice, ascending and descending. The painting benchmarks
 * count SQL statements through an SQLite trace hook, showing whether painting from cached records
 * avoids queries.
 */
#include "LibraryGenerator.h"
#include "ListBenchSupport.h"
#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "browser/SampleListColumns.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "db/SampleDB.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

// The navigator and the sample list over a library of 100,000 samples in 5,000
// folders, with real widgets on the offscreen platform.
namespace {

constexpr int SampleTotal = 100000;
constexpr int FolderTotal = 5000;
constexpr int ScreenRows = 40;

// Shared by the list and paint benchmarks; main resets it before the data module.
std::unique_ptr<TSampleListFrame> GList;

void CreateLibrary() {
    // One transaction around all inserts, so they commit once.
    DM->DB->StartTransaction();
    FillLibrary(*DM->DB, SampleTotal, FolderTotal);
    // 10 categories of 20 tags each give 200 tags; 50 groups follow.
    for (int category = 0; category < 10; ++category) {
        const TagCategoryId categoryID =
            DM->DB->Tags().AddCategory(QStringLiteral("Category %1").arg(category));
        for (int tag = 0; tag < 20; ++tag)
            DM->DB->Tags().Add(categoryID, QStringLiteral("Tag %1").arg(tag));
    }
    for (int group = 0; group < 50; ++group)
        DM->DB->Groups().Add(QStringLiteral("Group %1").arg(group));
    DM->DB->Commit();
}

// SQLITE_TRACE_STMT callback: counter points at an int that rises by one for each statement
// started.
int CountStatement(unsigned, void* counter, void*, void*) {
    ++*static_cast<int*>(counter);
    return 0;
}

} // namespace

static void BM_NavigatorLoad(benchmark::State& state) {
    TFolderTreeFrame tree(*DM->DB, DM->RegIniFile);
    for (auto _ : state)
        tree.Load();
}

static void BM_SampleListLoad(benchmark::State& state) {
    GList->SetSmartGroup(nullptr);
    // state.range(1) nonzero selects descending order, as the registrations in main pass it.
    GList->SetSortOrder(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        GList->Load();
        // Loading may fill the list in steps; waiting for all of it times the complete load.
        WaitForWholeList(*GList);
    }
    state.counters["rows"] = GList->Count();
}

// Painting a screenful of rows once their records are cached: only cache lookups,
// no SQL statement at all.
static void BM_PaintScreenful(benchmark::State& state) {
    // Sorting and loading happen before the loop, so only the grabs are timed.
    GList->SetSortOrder(scName, false);
    GList->Load();
    QWidget* viewport = GList->List()->viewport();
    viewport->grab(); // the first paint reads the records into the cache
    int statements = 0;
    // The hook is installed after the warm-up grab, so statements counts only queries made by the
    // timed paints; a nonzero count means painting went to the database.
    sqlite3_trace_v2(DM->DB->Handle(), SQLITE_TRACE_STMT, CountStatement, &statements);
    for (auto _ : state)
        benchmark::DoNotOptimize(viewport->grab());
    // A zero mask removes the hook before statements goes out of scope.
    sqlite3_trace_v2(DM->DB->Handle(), 0, nullptr, nullptr);
    state.counters["statements"] = statements;
}

// The same screenful with an empty cache, for comparison: one read per row.
static void BM_PaintScreenfulUncached(benchmark::State& state) {
    // Loads nothing itself: it paints the list as the earlier benchmarks left it.
    QWidget* viewport = GList->List()->viewport();
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing the cache is kept out of the timing, so each timed grab includes reading every
        // visible row.
        DM->DB->Samples().ClearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(viewport->grab());
    }
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto dm = std::make_unique<TDM>();
    // Nothing runs when the data module reports a failed start.
    if (StartupFailed)
        return 1;
    CreateLibrary();
    GList = ShownSampleList(ScreenRows);

    benchmark::RegisterBenchmark("BM_NavigatorLoad", BM_NavigatorLoad)->Unit(benchmark::kMillisecond);
    // Each column gets two benchmarks, e.g. "BM_SampleListLoad/<caption>/DESC" with arguments
    // {column, 1}.
    for (int column = 0; column < SampleColumnCount; ++column)
        for (int descending : {0, 1})
            benchmark::RegisterBenchmark((std::string("BM_SampleListLoad/") +
                                          SampleColumnInfo(column).Caption + (descending ? "/DESC" : "/ASC"))
                                             .c_str(),
                                         BM_SampleListLoad)
                ->Args({column, descending})
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PaintScreenful", BM_PaintScreenful)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PaintScreenfulUncached", BM_PaintScreenfulUncached)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared list is released before the data module it was built on.
    GList.reset();
    dm.reset();
    return 0;
}
