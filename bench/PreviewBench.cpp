// The preview fitted to the song: how soon a focused loop sounds stretched, what the
// stretcher costs, whether the output keeps up while the analysis runs on every core,
// and the level the loudness references play at (skipped without ../shared/analysis):
//   build-release/bench/crateon_bench_preview

#include "analysis/DecodedSample.h"
#include "analysis/Loudness.h"
#include "analysis/SampleAnalyser.h"
#include "audio/AudioDecoders.h"
#include "audio/AudioEngine.h"
#include "audio/AudioStream.h"
#include "audio/StretchStage.h"
#include "preview/AnalysedFacts.h"
#include "preview/PreviewFit.h"
#include "preview/PreviewRender.h"
#include "support/AudioFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

const QString LoudnessDir = QStringLiteral(CRATEON_SHARED_DIR "/analysis/loudness");
const QString AnalysisDir = QStringLiteral(CRATEON_SHARED_DIR "/analysis");
constexpr int Rate = 44100;

// A stereo loop at 120 BPM: a kick-like thump on each beat over a chord, never silent.
std::vector<float> LoopFrames(double seconds) {
    std::vector<float> frames(size_t(seconds * Rate) * 2);
    for (size_t i = 0; i < frames.size() / 2; ++i) {
        const double t = double(i) / Rate;
        const double sinceBeat = std::fmod(t, 0.5);
        const double kick = std::exp(-sinceBeat * 30) * std::sin(2 * M_PI * 60 * sinceBeat);
        const double chord = 0.1 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t));
        frames[2 * i] = float(0.6 * kick + chord);
        frames[2 * i + 1] = float(0.6 * kick + 0.9 * chord);
    }
    return frames;
}

QString LoopFile(const QTemporaryDir& dir, double seconds) {
    const QString path = dir.filePath(QStringLiteral("loop-%1s.wav").arg(seconds));
    if (!QFileInfo::exists(path))
        WriteFloatFrames(path, 2, LoopFrames(seconds), Rate);
    return path;
}

const QTemporaryDir& Folder() {
    static const QTemporaryDir dir;
    return dir;
}

double ThreadSeconds() {
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Focus to first stretched sound, as the previewer does it for a loop the analysis
// has not measured yet: the first second's level, the fit, the stream opened (its
// first frames stretched at once) and the first block the output takes from it.
void BM_FocusToFirstStretchedSound(benchmark::State& state) {
    const QString file = LoopFile(Folder(), double(state.range(0)));
    const TAudioDecoders& decoders = AnalysisDecoders();
    const std::atomic<bool> loop = true;
    std::vector<float> block(512 * 2);
    TPreviewSettings settings;
    settings.Sync = true;
    settings.SongTempo = 100;
    std::unique_ptr<TAudioStream> stream;
    for (auto _ : state) {
        state.PauseTiming(); // closing the previous stream is not part of the wait
        stream.reset();
        state.ResumeTiming();
        TSampleFacts facts;
        facts.Tempo = 120;
        facts.Level = LevelOf(decoders, file, QuickLevelSeconds);
        facts.QuickLevel = true;
        TStreamShaping shaping = FitToSong(settings, facts).Shaping;
        shaping.Engine = TStretchEngine(state.range(1));
        stream = std::make_unique<TAudioStream>(decoders.Open(file), Rate, loop, shaping);
        stream->Play(true);
        if (stream->Render(block.data(), 512, 1.0f, 0) != 512)
            state.SkipWithError("the first block was not ready");
    }
    state.SetLabel(state.range(1) == int(TStretchEngine::Finer) ? "finer engine" : "faster engine");
    state.counters["target_ms"] = 60;
}

// A new song tempo or key while a loop plays: the time until the next block the output
// takes holds the new sound (cross-faded in), the output's own buffer aside.
void BM_ReshapeWhilePlaying(benchmark::State& state) {
    const std::atomic<bool> loop = true;
    TAudioStream stream(AnalysisDecoders().Open(LoopFile(Folder(), 8)), Rate, loop, {.TimeRatio = 1.2});
    stream.Play(true);
    std::vector<float> block(512 * 2);
    bool faster = false;
    for (auto _ : state) {
        faster = !faster;
        stream.Reshape({.TimeRatio = faster ? 0.9 : 1.2, .PitchScale = faster ? 1.12 : 1.0});
        if (stream.Render(block.data(), 512, 1.0f, 0) != 512)
            state.SkipWithError("the block after the change was not ready");
    }
    state.counters["target_ms"] = 100;
}

// The stretcher's processor time per second of stereo 44.1 kHz audio it makes, on one core.
void BM_StretcherCpuShare(benchmark::State& state) {
    const auto engine = TStretchEngine(state.range(0));
    const std::vector<float> loop = LoopFrames(10);
    double cpu = 0;
    double made = 0;
    for (auto _ : state) {
        TStretchStage stage(Rate, 120.0 / 100.0, std::pow(2.0, 2 / 12.0), engine);
        const double start = ThreadSeconds();
        for (size_t at = 0; at < loop.size() / 2; at += 1024) {
            stage.Process(loop.data() + 2 * at, std::min<size_t>(1024, loop.size() / 2 - at));
            made += double(stage.Pending()) / Rate;
            stage.Take(stage.Pending());
        }
        cpu += ThreadSeconds() - start;
    }
    state.SetLabel(engine == TStretchEngine::Finer ? "finer engine" : "faster engine");
    state.counters["cpu_share_percent"] = 100 * cpu / made;
    state.counters["target_percent"] = 25;
}

std::vector<QString> AnalysisFiles() {
    std::vector<QString> files;
    for (const QString& folder : {QStringLiteral("tempo"), QStringLiteral("drums"), QStringLiteral("pitch")})
        for (const QFileInfo& info : QDir(AnalysisDir + QLatin1Char('/') + folder).entryInfoList(QDir::Files))
            if (info.suffix() != QLatin1String("tsv"))
                files.push_back(info.filePath());
    for (int i = 0; files.empty() && i < 4; ++i)
        files.push_back(LoopFile(Folder(), 5 + i)); // without the shared data, generated loops
    return files;
}

// A stretched loop plays on the engine's output while the analysis runs one worker per
// core on every file it can get; the output's underruns are counted.
void BM_UnderrunsWhileAnalysing(benchmark::State& state) {
    const std::vector<QString> files = AnalysisFiles();
    TAudioEngine engine;
    engine.SetLoop(true);
    uint64_t underruns = 0;
    for (auto _ : state) {
        engine.Open(LoopFile(Folder(), 8), true, {.TimeRatio = 1.2, .PitchScale = std::pow(2.0, 3 / 12.0)});
        engine.Play(true);
        std::atomic<bool> stop = false;
        std::vector<std::thread> workers;
        for (int core = 0; core < std::max(2, QThread::idealThreadCount()); ++core)
            workers.emplace_back([&, core] {
                for (size_t i = size_t(core); !stop; i = (i + 1) % files.size())
                    benchmark::DoNotOptimize(AnalyseSample(files[i]));
            });
        std::this_thread::sleep_for(std::chrono::seconds(10));
        stop = true;
        for (std::thread& worker : workers)
            worker.join();
        underruns += engine.Underruns();
        engine.Close();
    }
    state.counters["underruns"] = double(underruns);
    state.counters["target"] = 0;
}

// Each loudness reference of 400 ms or more, rendered as the preview plays it, measured
// as heard (both output channels): how far from the target, and its true peak.
void ScoreReferenceLevels(double maxBoostDb) {
    std::printf("Preview level of the loudness references, raised by at most %+.0f dB (target -18 LUFS "
                "within 1 LU, true peak <= -1 dBTP)\n",
                maxBoostDb);
    int within = 0, count = 0, overPeak = 0;
    TPreviewSettings settings;
    settings.MaxBoostDb = maxBoostDb;
    for (const QFileInfo& info : QDir(LoudnessDir).entryInfoList(QDir::Files, QDir::Name)) {
        if (info.suffix() == QLatin1String("tsv"))
            continue;
        const TPreviewRender render = RenderPreview(info.filePath(), settings, AnalysisDecoders());
        const TDecodedSample heard{render.SampleRate, 2, render.Frames};
        if (heard.Seconds() < 0.4)
            continue;
        const TLoudness level = MeasureLoudness(heard);
        const double off = level.Lufs - settings.TargetLufs;
        ++count;
        within += std::fabs(off) <= 1;
        overPeak += level.TruePeakDb > -1 + 1e-3;
        std::printf("    %-44s %7.2f LUFS (%+6.2f LU)  %6.2f dBTP%s\n", qPrintable(info.fileName()),
                    level.Lufs, off, level.TruePeakDb, std::fabs(off) <= 1 ? "" : "  outside");
    }
    std::printf("  within 1 LU: %d of %d; %s\n", within, count,
                overPeak == 0 ? "no sample above -1 dBTP"
                              : qPrintable(QStringLiteral("above -1 dBTP: %1").arg(overPeak)));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (QFileInfo(LoudnessDir).isDir()) {
        ScoreReferenceLevels(TPreviewSettings().MaxBoostDb);
        ScoreReferenceLevels(24); // what the limiter holds when the raise is not capped first
    } else
        std::printf("loudness references not found at ../shared/analysis/loudness; their levels skipped\n");
    BENCHMARK(BM_FocusToFirstStretchedSound)
        ->ArgsProduct({{4, 15, 30}, {int(TStretchEngine::Finer), int(TStretchEngine::Faster)}})
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_ReshapeWhilePlaying)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_StretcherCpuShare)
        ->Arg(int(TStretchEngine::Faster))
        ->Arg(int(TStretchEngine::Finer))
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_UnderrunsWhileAnalysing)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
