// The background analysis of a whole library as the program runs it: 50,000
// samples (the labelled development set's files of ../shared/analysis, linked
// into one tree again and again, so that the mix of hits, loops and notes is a
// real one), the workers the setting allows, and the main window's side of it
// polling, passing the commits on to the window's connection and showing the
// progress. Timed to the last result stored, with the extra memory and the
// window's longest gap between event-loop turns meanwhile:
//   build-release/bench/crateon_bench_analysis_library   (the tree stays in $TMPDIR)

#include "EventGapMeter.h"
#include "audio/AudioEngine.h"
#include "browser/ui/AnalysisStatus.h"
#include "core/AppSettings.h"
#include "db/LibraryFixUps.h"
#include "db/SampleDB.h"
#include "db/SampleTable.h"
#include "db/SchemaUpdater.h"
#include "scan/SampleScanner.h"
#include "scan/ScanErrorLog.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

const QString DataDir = QStringLiteral(CRATEON_SHARED_DIR "/analysis");
constexpr int SampleTotal = 50000;
constexpr int SamplesPerFolder = 100;

QStringList DevelopmentFiles() {
    QStringList files;
    for (QDirIterator it(DataDir,
                         {QStringLiteral("*.wav"), QStringLiteral("*.flac"), QStringLiteral("*.ogg"),
                          QStringLiteral("*.oga"), QStringLiteral("*.mp3"), QStringLiteral("*.aiff")},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files.append(it.next());
    files.sort();
    return files;
}

// Hard links where the file system allows them (no room taken), copies elsewhere.
QString Tree(const QStringList& files) {
    const QString root = QDir::tempPath() + QStringLiteral("/crateon-bench-analysis/%1").arg(SampleTotal);
    const QString complete = root + QStringLiteral("/complete");
    if (QFile::exists(complete))
        return root + QStringLiteral("/Samples");
    QDir(root).removeRecursively();
    for (int i = 0; i < SampleTotal; ++i) {
        const QString folder = root + QStringLiteral("/Samples/Pack %1").arg(i / SamplesPerFolder);
        if (i % SamplesPerFolder == 0)
            QDir().mkpath(folder);
        const QString source = files[i % files.size()];
        const QString target = folder + QStringLiteral("/%1 %2").arg(i).arg(QFileInfo(source).fileName());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            QFile::copy(source, target);
    }
    QFile(complete).open(QIODevice::WriteOnly);
    return root + QStringLiteral("/Samples");
}

qint64 ResidentMB() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

void BM_AnalyseLibrary(benchmark::State& state) {
    const QStringList files = DevelopmentFiles();
    if (files.isEmpty()) {
        state.SkipWithError("../shared/analysis not found");
        return;
    }
    const QString root = Tree(files);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        TSamplesDatabase db;
        db.SetDatabaseName(dir.filePath(QStringLiteral("Crateon.db3")));
        db.OpenWithAutoCreate();
        TSchemaUpdater().Execute(db);
        ApplyLibraryFixUps(db);
        db.UseWriteAheadLog();
        {
            TAudioEngine audio;
            TScanErrorLog errorLog(dir.filePath(QStringLiteral("errors.log")));
            TSamplePropertiesReader reader(audio);
            TSampleScanner(db, reader, errorLog).Scan({root});
        }
        const int samples = db.Samples().Count(); // types disabled by default are left out
        if (samples == 0) {
            state.SkipWithError("the tree's samples were not recorded");
            return;
        }
        TAppSettings settings;
        settings.SetAnalysisWorkers(int(state.range(0)));
        QMainWindow window;
        window.show();
        TAnalysisStatus status(db, settings, window.statusBar());
        const qint64 residentBefore = ResidentMB();
        qint64 residentPeak = residentBefore;
        state.ResumeTiming();

        QElapsedTimer elapsed;
        elapsed.start();
        const TEventGapMeter meter;
        status.Start();
        while (status.Running()) {
            QTest::qWait(100);
            residentPeak = std::max(residentPeak, ResidentMB());
        }
        state.counters["seconds"] = double(elapsed.elapsed()) / 1000.0;
        state.counters["samples"] = samples;
        state.counters["samples_per_second"] = samples * 1000.0 / double(elapsed.elapsed());
        state.counters["extra_memory_MB"] = double(residentPeak - residentBefore);
        state.counters["longest_event_gap_ms"] = meter.LongestMs();
        state.counters["p99_event_gap_ms"] = meter.PercentileMs(0.99);
    }
}

BENCHMARK(BM_AnalyseLibrary)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
