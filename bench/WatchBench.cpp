// The scan folders' watch in the real main window: 10,000 small WAVs copied
// into a watched folder by another thread, the time from the copy's end until
// the list shows every one of them (target: 5 s), then 1,000 of them deleted
// and the time until they are gone from the list (target: 5 s), with the
// window's longest gap between event-loop turns all the while (target: 50 ms).
//   build-release/bench/crateon_bench_watch   (the source files stay in $TMPDIR/crateon-bench-watch)
#include "EventGapMeter.h"
#include "app/DataModule.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "core/AppSettings.h"
#include "core/ChLog.h"
#include "support/AudioFiles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sndfile.h>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int FileTotal = 10000;
constexpr int DeletedTotal = 1000;

QString FileName(int i) {
    return QStringLiteral("hit %1.wav").arg(i, 5, 10, QLatin1Char('0'));
}

// The files to copy, made once and kept between runs.
QString SourceFolder() {
    const QString folder = QDir::tempPath() + QStringLiteral("/crateon-bench-watch/source/");
    QDir().mkpath(folder);
    for (int i = 0; i < FileTotal; ++i)
        if (!QFile::exists(folder + FileName(i)))
            WriteSoundFile(folder + FileName(i), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 1, 441 + i % 100});
    return folder;
}

// Runs the work on a thread of its own while the window serves its events,
// until the list holds the given number of rows; returns the milliseconds from
// the end of the work until then.
double RunUntilListed(TMainForm& form, int rows, const std::function<void()>& work, double& workMs) {
    std::atomic<bool> done = false;
    TClock::time_point doneAt;
    const TClock::time_point begin = TClock::now();
    std::thread worker([&] {
        work();
        doneAt = TClock::now();
        done = true;
    });
    while (!done || form.SampleList()->Count() != rows)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const TClock::time_point listed = TClock::now();
    worker.join();
    workMs = std::chrono::duration<double, std::milli>(doneAt - begin).count();
    return std::chrono::duration<double, std::milli>(listed - doneAt).count();
}

void BM_WatchedFolderFills(benchmark::State& state) {
    const QString source = SourceFolder();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString watched = home.filePath(QStringLiteral("Samples")) + QLatin1Char('/');
        QDir().mkpath(watched);
        auto dataModule = std::make_unique<TDM>();
        dataModule->AppSettings->SetFirstScanCompleted(true);
        dataModule->AppSettings->ScanDirectories() = {watched};
        auto form = std::make_unique<TMainForm>(dataModule->BrowserContext());
        form->show();
        form->StartWatchingFolders();
        if (!form->FolderWatchReady(std::chrono::seconds(10))) {
            state.SkipWithError("the folder is not watched");
            return;
        }
        state.ResumeTiming();

        TEventGapMeter meter;
        double copyMs = 0;
        const double afterCopyMs = RunUntilListed(
            *form, FileTotal,
            [&] {
                for (int i = 0; i < FileTotal; ++i)
                    std::filesystem::copy_file(QFile::encodeName(source + FileName(i)).toStdString(),
                                               QFile::encodeName(watched + FileName(i)).toStdString());
            },
            copyMs);
        double deleteMs = 0;
        const double afterDeleteMs = RunUntilListed(
            *form, FileTotal - DeletedTotal,
            [&] {
                for (int i = 0; i < DeletedTotal; ++i)
                    QFile::remove(watched + FileName(i * (FileTotal / DeletedTotal)));
            },
            deleteMs);

        state.counters["copy_ms"] = copyMs;
        state.counters["listed_after_copy_ms"] = afterCopyMs;
        state.counters["delete_ms"] = deleteMs;
        state.counters["gone_after_delete_ms"] = afterDeleteMs;
        state.counters["longest_event_gap_ms"] = meter.LongestMs();
        state.counters["p99_event_gap_ms"] = meter.PercentileMs(0.99);
        state.PauseTiming();
        form.reset();
        dataModule.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WatchedFolderFills)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    Log.SetEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
