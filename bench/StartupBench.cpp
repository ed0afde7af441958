#include "LibraryGenerator.h"
#include "NavigatorState.h"
#include "app/DataModule.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "core/AppSettings.h"
#include "core/ChLog.h"
#include "db/SampleDB.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>

// Start-up as the program makes it, without the splash: the data module opens
// the library, the main window is made and shown, and the events queued by
// then are served. Over a library of 1,000,000 samples in 50,000 folders beside
// an empty library, each run in its own data folder, in three ways: after the
// first scan, when the focused "Library" node lists every sample; before it,
// when "Library" shows its help and only the navigator depends on the library;
// and with a folder open and focused, which lists its twenty samples (in the
// empty library that folder is gone, and "Library" shows its help).
namespace {

constexpr int SampleTotal = 1000000;
constexpr int FolderTotal = 50000;

struct TDataFolder {
    QTemporaryDir Dir;
    int Samples = 0;
};

// A data folder with a library of the given size, made once.
TDataFolder& DataFolder(int samples) {
    static std::map<int, std::unique_ptr<TDataFolder>> folders;
    auto& folder = folders[samples];
    if (folder)
        return *folder;
    folder = std::make_unique<TDataFolder>();
    folder->Samples = samples;
    qputenv("XDG_DATA_HOME", folder->Dir.path().toUtf8());
    TDM dataModule;
    if (samples > 0) {
        dataModule.DB->StartTransaction();
        FillLibrary(*dataModule.DB, samples, FolderTotal);
        dataModule.DB->Commit();
    }
    return *folder;
}

enum TStart { stAllSamples, stNavigatorOnly, stFolderOpen };

void SaveSettings(TStart start) {
    TDM dataModule;
    dataModule.AppSettings->SetFirstScanCompleted(start != stNavigatorOnly);
    if (start == stFolderOpen)
        SaveFolderOpenState(dataModule.RegIniFile, GeneratedFolderName(0));
    else
        SaveFirstStartState(dataModule.RegIniFile);
}

// Start-up times of the empty library, measured first, for the ratios.
std::map<TStart, double> EmptyMs;

void BM_Startup(benchmark::State& state) {
    const int samples = int(state.range(0));
    const TStart start = TStart(state.range(1));
    TDataFolder& folder = DataFolder(samples);
    qputenv("XDG_DATA_HOME", folder.Dir.path().toUtf8());
    SaveSettings(start);
    double seconds = 0;
    double wholeListSeconds = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto dataModule = std::make_unique<TDM>();
        auto form = std::make_unique<TMainForm>(dataModule->BrowserContext());
        form->show();
        QApplication::processEvents();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        // A large library's list shows its first screenful at once; the rest follows between events.
        while (!form->SampleList()->IsComplete())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wholeListSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        rows = form->SampleList()->Count();
        form.reset();
        dataModule.reset();
        state.ResumeTiming();
    }
    const double ms = seconds * 1000.0 / double(state.iterations());
    if (samples == 0)
        EmptyMs[start] = ms;
    else if (EmptyMs[start] > 0)
        state.counters["x_empty"] = ms / EmptyMs[start];
    state.counters["rows"] = rows;
    state.counters["whole_list_ms"] = wholeListSeconds * 1000.0 / double(state.iterations());
    if (start == stAllSamples && rows != samples)
        state.SkipWithError("the list does not show every sample");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources); // the window's pictures, as the program has them
    Log.SetEnabled(false);
    benchmark::Initialize(&argc, argv);
    const std::pair<TStart, const char*> starts[] = {{stNavigatorOnly, "BM_Startup/NavigatorOnly"},
                                                     {stFolderOpen, "BM_Startup/FolderOpen"},
                                                     {stAllSamples, "BM_Startup/AllSamplesListed"}};
    for (const auto& [start, name] : starts)
        for (const int samples : {0, SampleTotal})
            benchmark::RegisterBenchmark(name, BM_Startup)
                ->Args({samples, start})
                ->ArgNames({"samples", "start"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
