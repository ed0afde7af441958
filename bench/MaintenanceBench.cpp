/*
 * Builds on-disk libraries where only even-numbered samples have files, then times a bare stat
 * loop, the obsolete-sample search and the purge wizard's responsiveness over them. Library builds
 * each size once and shares it with all three benchmarks, so generation stays out of the timings.
 * The stat loop is registered first, so its average per size is in BareSeconds before the search
 * divides by it.
 */
#include "EventGapMeter.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "db/Transaction.h"
#include "maintenance/ObsoleteSampleSearch.h"
#include "maintenance/ui/PurgeSamplesForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// The purge wizard's search over libraries of 100,000 and 1,000,000 samples, a
// hundred to a folder, of which half the files are gone, beside a bare loop of
// stat calls over the same paths, and the longest time the wizard's window goes
// without serving its events while the search runs.
namespace {

constexpr int SamplesPerFolder = 100;

// Owns a temporary folder holding both the database and the sample files, removed when the static
// cache is destroyed at exit.
struct TGeneratedLibrary {
    QTemporaryDir Dir;
    QString Root;
    TSamplesDatabase DB;
    std::vector<std::string> Paths; // every sample's file, as the library records it
    const int SampleTotal;
    const int FolderTotal;

    // One folder per hundred samples, so 100,000 samples give 1,000 folders; at least 100 samples
    // are needed, because FolderTotal is a divisor in AddSamples and must be above zero.
    explicit TGeneratedLibrary(int samples) : SampleTotal(samples), FolderTotal(samples / SamplesPerFolder) {
        Root = Dir.path() + QStringLiteral("/Samples/");
        DB.SetDatabaseName(Dir.filePath(QStringLiteral("Crateon.db3")));
        DB.OpenWithAutoCreate();
        TSchemaUpdater().Execute(DB);
        // One transaction around all the inserts, committed once at the end.
        TTransaction transaction(DB);
        AddFolders();
        AddSamples();
        transaction.Commit();
    }

    QString FolderName(int folder) const {
        // Fifty kits to a pack: folder 1234 is Pack24/Kit34/ below Root.
        return Root + QStringLiteral("Pack%1/Kit%2/").arg(folder / 50).arg(folder % 50);
    }

    void AddFolders() {
        // IDs are given explicitly as folder + 1, so AddSamples can compute each sample's PathID
        // the same way.
        TLibraryStatement insert = DB.PrepareEx(QStringLiteral("INSERT INTO Path (ID, Name) VALUES (?, ?)"));
        for (int folder = 0; folder < FolderTotal; ++folder) {
            QDir().mkpath(FolderName(folder));
            insert.Bind_Int64(1, folder + 1);
            insert.Bind_Str16(2, FolderName(folder));
            insert.StepAndReset();
        }
    }

    // Every other sample's file exists.
    void AddSamples() {
        TLibraryStatement insert = DB.PrepareEx(
            QStringLiteral("INSERT INTO Sample (Name, Extension, PathID, FileTypeID, ModifiedDateTime, "
                           "AddedDateTime) VALUES (?, 'wav', ?, 1, 2459000.5, 2459000.5)"));
        for (int sample = 0; sample < SampleTotal; ++sample) {
            // Samples are dealt round-robin over the folders: with 1,000 folders, sample 1,003
            // lands in folder 3.
            const int folder = sample % FolderTotal;
            const QString name = QStringLiteral("Hit %1").arg(sample);
            insert.Bind_Str16(1, name);
            insert.Bind_Int64(2, folder + 1);
            insert.StepAndReset();
            const QString path = FolderName(folder) + name + QStringLiteral(".wav");
            Paths.push_back(QFile::encodeName(path).toStdString());
            // Opening for writing creates an empty file, and the temporary QFile closes it at
            // once.
            if (sample % 2 == 0)
                QFile(path).open(QIODevice::WriteOnly);
        }
    }
};

TGeneratedLibrary& Library(int samples) {
    static std::map<int, std::unique_ptr<TGeneratedLibrary>> libraries;
    auto& library = libraries[samples];
    if (!library)
        library = std::make_unique<TGeneratedLibrary>(samples);
    return *library;
}

// The bare loop's time per library size, measured first, for the search's ratio.
std::map<int, double> BareSeconds;

double SecondsSince(QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_BareStatLoop(benchmark::State& state) {
    const TGeneratedLibrary& library = Library(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        int present = 0;
        struct stat info;
        for (const std::string& path : library.Paths)
            present += ::stat(path.c_str(), &info) == 0;
        seconds += SecondsSince(timer);
        // Exactly half of the paths, those of the even samples, must exist.
        if (present != library.SampleTotal / 2)
            state.SkipWithError("the files on disk are not as generated");
    }
    // Average seconds per iteration, read later by the search benchmark for its ratio.
    BareSeconds[library.SampleTotal] = seconds / double(state.iterations());
}

void BM_ObsoleteSampleSearch(benchmark::State& state) {
    TGeneratedLibrary& library = Library(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TObsoleteSampleSearch search(library.DB, {library.Root});
        // Runs the search in 20 ms slices until Continue reports that it has finished.
        while (!search.Continue(std::chrono::milliseconds(20))) {
        }
        seconds += SecondsSince(timer);
        if (search.Found().size() != library.SampleTotal / 2)
            state.SkipWithError("the search did not find the missing half");
    }
    // operator[] yields 0 when the stat loop did not run for this size, and then no ratio is
    // reported.
    if (const double bare = BareSeconds[library.SampleTotal]; bare > 0)
        state.counters["x_bare"] = seconds / double(state.iterations()) / bare;
}

// A zero-interval timer notes the longest gap between its turns while the
// wizard searches; the window serves its events at least that often.
void BM_PurgeWizardLongestEventGap(benchmark::State& state) {
    TGeneratedLibrary& library = Library(int(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        TPurgeSamplesForm form(library.DB, {library.Root});
        form.show();
        TEventGapMeter meter;
        // The meter starts before Next is clicked, so it covers the whole search; events are
        // served until the form stops searching.
        form.btnNext->click();
        while (form.Searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Keeps the worst gap across all iterations.
        longest = std::max(longest, meter.LongestMs());
    }
    state.counters["longest_event_gap_ms"] = longest;
}

} // namespace

BENCHMARK(BM_BareStatLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObsoleteSampleSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at three iterations, since each one runs a full search through the window.
BENCHMARK(BM_PurgeWizardLongestEventGap)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
