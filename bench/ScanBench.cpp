#include "EventGapMeter.h"
#include "audio/AudioEngine.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"
#include "db/ScanWriter.h"
#include "db/SchemaUpdater.h"
#include "db/Transaction.h"
#include "rex/Rex.h"
#include "scan/BackgroundScan.h"
#include "scan/SampleScanner.h"
#include "scan/ScanErrorLog.h"
#include "scan/ui/ScanSamplesForm.h"
#include "scan/ui/ScanSummaryForm.h"

#include "support/AudioFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

// The scanner against the bare costs it cannot avoid: opening each new file
// once with libsndfile, and one stat per file of an unchanged tree.
namespace {

// Small 16-bit WAV files (a tenth of a second, stereo) spread over folders, in
// a folder of their own under the temporary folder (crateon-bench-scan) that
// later runs take up again: two hundred thousand files take minutes to write
// and fill 3.5 GB (4.5 GB with the smaller trees). Remove that folder when done with the benchmarks.
struct TTree {
    QString Root;
    QStringList Files;
};

QString TreeFile(const QString& root, int file, int folders) {
    return root + QStringLiteral("/Pack %1/Hit %2.wav").arg(file % folders).arg(file);
}

// Folder by folder, as packs arrive: a folder's files get neighbouring inodes
// and modification times, as they do when a pack is unpacked or copied.
void WriteTree(const QString& root, int files, int folders) {
    QDir().mkpath(root);
    const QString first = root + QStringLiteral("/../template.wav");
    WriteSoundFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 4410});
    for (int folder = 0; folder < folders; ++folder) {
        QDir().mkpath(root + QStringLiteral("/Pack %1").arg(folder));
        for (int i = folder; i < files; i += folders)
            QFile::copy(first, TreeFile(root, i, folders));
    }
}

const TTree& Tree(int files, int folders) {
    static std::map<std::pair<int, int>, std::unique_ptr<TTree>> trees;
    auto& tree = trees[{files, folders}];
    if (tree)
        return *tree;
    tree = std::make_unique<TTree>();
    const QString home =
        QDir::tempPath() +
        QStringLiteral("/crateon-bench-scan/%1-files-in-%2-by-folder").arg(files).arg(folders);
    tree->Root = home + QStringLiteral("/Samples");
    const QString complete = home + QStringLiteral("/complete");
    if (!QFile::exists(complete)) {
        QDir(home).removeRecursively();
        WriteTree(tree->Root, files, folders);
        QFile(complete).open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < files; ++i)
        tree->Files.append(TreeFile(tree->Root, i, folders));
    return *tree;
}

// The bare costs measured in this run, by benchmark and file count, for the scans' ratios.
std::map<std::pair<std::string, qsizetype>, double> BareSeconds;

void NoteBare(benchmark::State& state, const std::string& name, qsizetype files, double seconds) {
    BareSeconds[{name, files}] = seconds / double(state.iterations());
}

void SetRatio(benchmark::State& state, const std::string& bareName, qsizetype files, double seconds) {
    const double bare = BareSeconds[{bareName, files}];
    if (bare > 0)
        state.counters["x_bare"] = seconds / double(state.iterations()) / bare;
}

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// Where the benchmark's libraries lie: the temporary folder, or the folder
// CRATEON_BENCH_LIBRARY_DIR names (a tmpfs such as /dev/shm, to measure the
// scan without the disk's flushes).
QString LibraryFolderTemplate() {
    const QString folder = qEnvironmentVariable("CRATEON_BENCH_LIBRARY_DIR");
    return (folder.isEmpty() ? QDir::tempPath() : folder) + QStringLiteral("/crateon-bench-library-XXXXXX");
}

struct TScanRun {
    TSamplesDatabase DB;
    TAudioEngine Audio;
    TRex Rex;
    QTemporaryDir Dir{LibraryFolderTemplate()};
    TScanErrorLog ErrorLog{Dir.filePath(QStringLiteral("errors.log"))};
    TSamplePropertiesReader Reader{Audio};

    TScanRun() {
        DB.SetDatabaseName(Dir.filePath(QStringLiteral("Crateon.db3")));
        DB.OpenWithAutoCreate();
        TSchemaUpdater().Execute(DB);
        DB.UseWriteAheadLog();
        DB.SetAutoCheckpoint(true);
    }
    int Scan(const QString& root) {
        TSampleScanner scanner(DB, Reader, ErrorLog);
        scanner.Scan({root});
        return scanner.NumNewSamples() + scanner.NumUpdatedSamples();
    }
    // As the program scans: on a thread and a connection of the scan's own.
    int ScanInBackground(const QString& root) {
        TBackgroundScan scan(
            {DB.DatabaseName(), {root}, Dir.filePath(QStringLiteral("errors.log")), Reader, {}});
        while (!scan.WaitFinished(1000)) {
        }
        const TScanProgress progress = scan.Progress();
        return progress.NewSamples + progress.UpdatedSamples;
    }
};

void SetMaxRss(benchmark::State& state) {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["max_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void OpenEach(const TTree& tree) {
    for (const QString& file : tree.Files) {
        SF_INFO info = {};
        SNDFILE* handle = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
        sf_close(handle);
    }
}

// Both this and the scan after it read files the previous pass left in the page cache.
void BM_BareSndFileOpen(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 50);
    OpenEach(tree);
    double seconds = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        OpenEach(tree);
        seconds += SecondsSince(start);
    }
    NoteBare(state, "sf_open", tree.Files.size(), seconds);
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

// Runs work once per iteration on a library of its own, made and removed (and
// checked) outside the timing; the seconds work took.
double TimeOnNewLibraries(benchmark::State& state, const std::function<void(TScanRun&)>& work,
                          const std::function<void(TScanRun&)>& check = {}) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<TScanRun>();
        state.ResumeTiming();
        const TClock::time_point start = TClock::now();
        work(*run);
        seconds += SecondsSince(start);
        state.PauseTiming();
        if (check)
            check(*run);
        run.reset();
        state.ResumeTiming();
    }
    return seconds;
}

// The first scan as the program runs it, without the window: the scan on its own
// thread and connection, this thread waiting for its end.
void BM_FirstScan(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 50);
    const double seconds = TimeOnNewLibraries(
        state, [&](TScanRun& run) { benchmark::DoNotOptimize(run.ScanInBackground(tree.Root)); });
    SetRatio(state, "sf_open", tree.Files.size(), seconds);
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
    SetMaxRss(state);
}

// The first scan as the user has it: in the scanning window on screen, which
// keeps itself painted and its counts up to date, to the summary (closed at once).
// range(1) ms added before each commit, as a library on slow storage would take.
void BM_FirstScanInWindow(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 50);
    const std::chrono::milliseconds commitDelay(state.range(1));
    QTimer summaryCloser;
    QObject::connect(&summaryCloser, &QTimer::timeout, [] {
        if (auto* summary = qobject_cast<TScanSummaryForm*>(QApplication::activeModalWidget()))
            summary->accept();
    });
    summaryCloser.start(5);
    double worstGapMs = 0;
    double p99GapMs = 0;
    const double seconds = TimeOnNewLibraries(
        state,
        [&](TScanRun& run) {
            const TEventGapMeter meter;
            TScanSamplesForm form({run.DB, run.Audio, run.Rex, {tree.Root}, run.Dir.path()}, {});
            form.StorageHooks.BeforeCommitting = [commitDelay] { std::this_thread::sleep_for(commitDelay); };
            form.exec();
            worstGapMs = std::max(worstGapMs, meter.LongestMs());
            p99GapMs = std::max(p99GapMs, meter.PercentileMs(0.99));
        },
        [&](TScanRun& run) {
            if (run.DB.Samples().Count() != tree.Files.size())
                state.SkipWithError("not every file was recorded");
        });
    SetRatio(state, "sf_open", tree.Files.size(), seconds);
    state.counters["worst_gap_ms"] = worstGapMs;
    state.counters["p99_gap_ms"] = p99GapMs;
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

// The reading thread's share of a first scan on its own: what the scan reads
// of each file (the audio engine's stream information and, for a WAV, its
// acid chunk), without the walk and without writing the library.
void BM_ReadPropertiesOnly(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 50);
    TScanRun run;
    for (auto _ : state)
        for (const QString& file : tree.Files) {
            TSampleFileInfo info;
            benchmark::DoNotOptimize(
                run.Reader.ReadSampleProperties(file, QStringLiteral("WAV"), info, [](const QString&) {}));
        }
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

// The writing share of a first scan on its own: the same rows written as the
// scan writes them (a folder row per folder, transactions of 200 samples, the
// write-ahead log), without reading a file.
void WriteRowsAsAScan(TSamplesDatabase& db, const TTree& tree, int folders) {
    TScanWriter writer(db);
    TTransaction transaction(db, TTransaction::TOnExit::Commit);
    std::vector<qint64> pathIDs;
    for (int folder = 0; folder < folders; ++folder)
        pathIDs.push_back(writer.InsertPath(tree.Root + QStringLiteral("/Pack %1/").arg(folder)));
    for (qsizetype file = 0; file < tree.Files.size(); ++file) {
        const std::string name = QStringLiteral("Hit %1").arg(file).toStdString();
        TScannedSample sample{name, "wav", pathIDs[size_t(file % folders)], 1, {}, 1700000000000, 17684, {}};
        sample.Info.SampleRate = 44100;
        sample.Info.Channels = 2;
        sample.Info.BitsPerSample = 16;
        sample.Info.Duration = 100;
        writer.InsertSample(sample);
        if (file % 200 == 199)
            transaction.CommitAndContinue();
    }
    transaction.Commit();
}

void BM_WritesOnly(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 50);
    TimeOnNewLibraries(state,
                       [&](TScanRun& run) { WriteRowsAsAScan(run.DB, tree, int(state.range(0)) / 50); });
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

// What `find ROOT -printf '%T@ %s'` does: walk and stat every entry.
int64_t StatEach(const std::string& root) {
    int64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat status = {};
        ::stat(entry.path().c_str(), &status);
        total += status.st_size + status.st_mtim.tv_nsec;
    }
    return total;
}

// Both this and the rescan after it walk folders the previous pass left in the cache.
void BM_BareStatWalk(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 100);
    const std::string root = QFile::encodeName(tree.Root).toStdString();
    StatEach(root);
    double seconds = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        benchmark::DoNotOptimize(StatEach(root));
        seconds += SecondsSince(start);
    }
    NoteBare(state, "stat walk", tree.Files.size(), seconds);
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
}

void BM_Rescan(benchmark::State& state) {
    const TTree& tree = Tree(int(state.range(0)), int(state.range(0)) / 100);
    TScanRun run;
    run.Scan(tree.Root);
    double seconds = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        if (run.Scan(tree.Root) != 0)
            state.SkipWithError("an unchanged tree produced writes");
        seconds += SecondsSince(start);
    }
    SetRatio(state, "stat walk", tree.Files.size(), seconds);
    state.SetItemsProcessed(state.iterations() * tree.Files.size());
    SetMaxRss(state);
}

// The scan's longest stretch without a chance to repaint (OnPump, which the
// scanning window turns into an event round), on storage slowed down through
// the scan's hooks as a network share or a waking drive would be: range(0)
// files in range(1) folders, range(2) ms per folder listing, range(3) ms per file read.
void BM_WorstPumpGapOnSlowStorage(benchmark::State& state) {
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

// Each bare cost runs before the scan it is the ratio's base for.
BENCHMARK(BM_BareSndFileOpen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPropertiesOnly)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritesOnly)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FirstScan)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FirstScanInWindow)
    ->Args({50000, 0})
    ->Args({5000, 200}) // 200 ms a commit: the window is served all the same
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_BareStatWalk)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rescan)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorstPumpGapOnSlowStorage)
    ->Args({300, 1, 0, 20})   // 20 ms a file: the read-ahead's last files are recorded while it reads
    ->Args({300, 300, 10, 0}) // 10 ms a listing, one file a folder
    ->Args({20, 10, 200, 0})  // 200 ms a listing
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log.SetEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
