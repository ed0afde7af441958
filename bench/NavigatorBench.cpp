#include "LibraryGenerator.h"
#include "NavigatorState.h"
#include "browser/ui/FolderTreeFrame.h"
#include "core/RegIniFile.h"
#include "db/NavigatorQueries.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "db/Transaction.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

// The navigator's load, shown as the main window shows it with the saved state
// of a user who browses a folder (every node down to it open), over generated
// libraries: 1,000,000 samples in 50,000 folders, and 100,000 samples in 5,000
// to 50,000 folders to show how the time grows with the folders. Beside it the
// bare cost no load can avoid: reading the folder names from the library.
namespace {

constexpr double BudgetMs = 300;

struct TLibrary {
    QTemporaryDir Dir;
    TSamplesDatabase DB;
    TRegIniFile Store{Dir.filePath(QStringLiteral("Crateon.ini"))};

    TLibrary(int samples, int folders) {
        DB.SetDatabaseName(Dir.filePath(QStringLiteral("Crateon.db3")));
        DB.OpenWithAutoCreate();
        DB.SetLockingMode(TLockingMode::lmExclusive);
        TSchemaUpdater().Execute(DB);
        TTransaction transaction(DB);
        FillLibrary(DB, samples, folders);
        transaction.Commit();
    }
};

TLibrary& Library(int samples, int folders) {
    static std::map<std::pair<int, int>, std::unique_ptr<TLibrary>> libraries;
    auto& library = libraries[{samples, folders}];
    if (!library)
        library = std::make_unique<TLibrary>(samples, folders);
    return *library;
}

// The bare cost of each library, measured first, for the loads' ratios.
std::map<std::pair<int, int>, double> BareMs;

double MeanMs(const benchmark::State& state, double totalSeconds) {
    return totalSeconds * 1000.0 / double(state.iterations());
}

void BM_BareFolderNames(benchmark::State& state) {
    const std::pair<int, int> size{int(state.range(0)), int(state.range(1))};
    TLibrary& library = Library(size.first, size.second);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LocationFolders(library.DB));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    BareMs[size] = MeanMs(state, seconds);
}

// Load and the restored state, on a frame on screen: what the user waits for.
void BM_NavigatorLoad(benchmark::State& state) {
    const std::pair<int, int> size{int(state.range(0)), int(state.range(1))};
    TLibrary& library = Library(size.first, size.second);
    SaveFolderOpenState(library.Store, GeneratedFolderName(0));
    TFolderTreeFrame tree(library.DB, library.Store);
    tree.resize(300, 700);
    tree.show();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tree.Load();
        tree.LoadState();
        QApplication::processEvents();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (tree.SelectedPlace().Caption() != QLatin1String("Folder0"))
        state.SkipWithError("the saved folder is not focused");
    const double ms = MeanMs(state, seconds);
    state.counters["x_bare"] = BareMs[size] > 0 ? ms / BareMs[size] : 0;
    state.counters["x_300ms_budget"] = ms / BudgetMs;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::pair<int, int> sizes[] = {
        {1000000, 50000}, {100000, 5000}, {100000, 10000}, {100000, 20000}, {100000, 50000}};
    for (const auto& [samples, folders] : sizes) {
        benchmark::RegisterBenchmark("BM_BareFolderNames", BM_BareFolderNames)
            ->Args({samples, folders})
            ->ArgNames({"samples", "folders"})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_NavigatorLoad", BM_NavigatorLoad)
            ->Args({samples, folders})
            ->ArgNames({"samples", "folders"})
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
