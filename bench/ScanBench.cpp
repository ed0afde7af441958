#include "audio/BassAudio.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "rex/Rex.h"
#include "scan/SampleScanner.h"
#include "scan/ScanErrorLog.h"

#include "support/AudioFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

// The scanner against the bare costs it cannot avoid: opening each new file
// once with libsndfile, and one stat per file of an unchanged tree.
namespace {

struct TTree {
    QTemporaryDir Dir;
    QString Root;
    QStringList Files;
};

// Small 16-bit WAV files (a tenth of a second, stereo) spread over folders.
const TTree& Tree(int files, int folders) {
    static std::map<std::pair<int, int>, std::unique_ptr<TTree>> trees;
    auto& tree = trees[{files, folders}];
    if (tree)
        return *tree;
    tree = std::make_unique<TTree>();
    tree->Root = tree->Dir.filePath(QStringLiteral("Samples"));
    const QString first = tree->Dir.filePath(QStringLiteral("template.wav"));
    WriteSoundFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 4410});
    for (int i = 0; i < files; ++i) {
        const QString folder = tree->Root + QStringLiteral("/Pack %1").arg(i % folders);
        if (i < folders)
            QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/Hit %1.wav").arg(i);
        QFile::copy(first, path);
        tree->Files.append(path);
    }
    return *tree;
}

struct TScanRun {
    TSamplesDatabase DB;
    TBassAudio Audio;
    TRex Rex;
    QTemporaryDir Dir;
    TScanErrorLog ErrorLog{Dir.filePath(QStringLiteral("errors.log"))};
    TSamplePropertiesReader Reader{Audio, Rex};

    TScanRun() {
        DB.SetDatabaseName(Dir.filePath(QStringLiteral("Crateon.db3")));
        DB.OpenWithAutoCreate();
        DB.SetLockingMode(TLockingMode::lmExclusive);
        TSchemaUpdater().Execute(DB);
    }
    int Scan(const QString& root) {
        TSampleScanner scanner(DB, Reader, ErrorLog);
        scanner.Scan({root});
        return scanner.NumNewSamples() + scanner.NumUpdatedSamples();
    }
};

void SetMaxRss(benchmark::State& state) {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["max_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_FirstScan(benchmark::State& state) {
    const TTree& tree = Tree(5000, 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<TScanRun>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(run->Scan(tree.Root));
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
    SetMaxRss(state);
}

void BM_BareSndFileOpen(benchmark::State& state) {
    const TTree& tree = Tree(5000, 100);
    for (auto _ : state)
        for (const QString& file : tree.Files) {
            SF_INFO info = {};
            SNDFILE* handle = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
            sf_close(handle);
        }
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

void BM_Rescan(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 100);
    TScanRun run;
    run.Scan(tree.Root);
    for (auto _ : state)
        if (run.Scan(tree.Root) != 0)
            state.SkipWithError("an unchanged tree produced writes");
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
    SetMaxRss(state);
}

// What `find ROOT -printf '%T@ %s'` does: walk and stat every entry.
void BM_BareStatWalk(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 100);
    const std::string root = QFile::encodeName(tree.Root).toStdString();
    for (auto _ : state) {
        int64_t total = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            struct stat status = {};
            ::stat(entry.path().c_str(), &status);
            total += status.st_size + status.st_mtim.tv_nsec;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

// The scan's longest stretch without a chance to repaint (OnPump, which the
// scanning window turns into an event round), on storage slowed down through
// the scan's hooks as a network share or a waking drive would be: range(0)
// files in range(1) folders, range(2) ms per folder listing, range(3) ms per file read.
void BM_WorstPumpGapOnSlowStorage(benchmark::State& state) {
    using TClock = std::chrono::steady_clock;
    const TTree& tree = Tree(int(state.range(0)), int(state.range(1)));
    const std::chrono::milliseconds listing(state.range(2));
    const std::chrono::milliseconds reading(state.range(3));
    double worstGapMs = 0;
    double firstPumpMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<TScanRun>();
        TSampleScanner scanner(run->DB, run->Reader, run->ErrorLog);
        scanner.StorageHooks.BeforeListing = [listing](const QString&) {
            std::this_thread::sleep_for(listing);
        };
        scanner.StorageHooks.BeforeReading = [reading](const QString&) {
            std::this_thread::sleep_for(reading);
        };
        const TClock::time_point start = TClock::now();
        TClock::time_point last = start;
        bool pumped = false;
        const auto pump = [&] {
            const TClock::time_point now = TClock::now();
            worstGapMs = std::max(worstGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            if (!std::exchange(pumped, true))
                firstPumpMs =
                    std::max(firstPumpMs, std::chrono::duration<double, std::milli>(now - start).count());
            last = now;
        };
        scanner.OnPump = pump;
        state.ResumeTiming();
        scanner.Scan({tree.Root});
        pump(); // the stretch up to the end counts too
        if (qsizetype(scanner.NumNewSamples()) != tree.Files.size())
            state.SkipWithError("not every file was recorded");
    }
    state.counters["worst_gap_ms"] = worstGapMs;
    state.counters["first_pump_ms"] = firstPumpMs;
}

} // namespace

BENCHMARK(BM_FirstScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSndFileOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rescan)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStatWalk)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstPumpGapOnSlowStorage)
    ->Args({300, 1, 0, 20})   // 20 ms a file: the read-ahead's last files are recorded while it reads
    ->Args({300, 300, 10, 0}) // 10 ms a listing, one file a folder
    ->Args({20, 10, 200, 0})  // 200 ms a listing
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Log.SetEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
