#include "audio/AudioDecoders.h"
#include "audio/SndFileDecoder.h"
#include "preview/DrawWaveformThread.h"
#include "preview/PreviewColors.h"
#include "preview/ui/WaveformFrame.h"

#include "support/AudioFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sndfile.h>
#include <vector>

// The waveform of a 5-minute stereo 44.1 kHz WAV at 1000 × 200 pixels, beside a
// bare libsndfile read of the same file as float, and what the user-interface
// thread pays while a waveform is generated or a file change stops a worker.
namespace {

constexpr int Width = 1000;
constexpr int Height = 200;

const QString& LongFile() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("five-minutes.wav"));
        WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 44100 * 300, 0.8});
    }
    return path;
}

const TAudioDecoders& Decoders() {
    static TAudioDecoders decoders = [] {
        TAudioDecoders d;
        d.Add(std::make_unique<TSndFileDecoderFactory>());
        return d;
    }();
    return decoders;
}

// Any colours do: the drawing costs the same.
const TPreviewColors Colors{Qt::white, Qt::darkBlue, Qt::black, Qt::red, {Qt::red, Qt::darkYellow, Qt::blue}};

// Argument 1: coloured by sound (the bands measured as the file is read); 0: plain.
void BM_WaveformGeneration(benchmark::State& state) {
    const QString& file = LongFile();
    for (auto _ : state) {
        TDrawWaveformThread worker(Decoders(), file, Width, Height, Colors, state.range(0) != 0);
        worker.start(QThread::LowPriority);
        worker.wait();
        if (worker.Outcome() != TDrawWaveformThread::TOutcome::Drawn)
            state.SkipWithError("the waveform was not generated");
        benchmark::DoNotOptimize(worker.TakePicture());
    }
}

// Frames per read: 256 is the waveform's block of 2048 bytes of stereo floats.
void BM_BareSndFileReadFloat(benchmark::State& state) {
    const QByteArray name = QFile::encodeName(LongFile());
    std::vector<float> buffer(size_t(state.range(0)) * 2);
    for (auto _ : state) {
        SF_INFO info = {};
        SNDFILE* file = sf_open(name.constData(), SFM_READ, &info);
        float sum = 0;
        while (sf_readf_float(file, buffer.data(), state.range(0)) > 0)
            sum += buffer[0];
        sf_close(file);
        benchmark::DoNotOptimize(sum);
    }
}

double ThreadCpuMs() {
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The longest time the user-interface thread went without handling events while
// the frame generated a waveform, measured by a zero-interval timer: as wall time,
// which includes time the system gave to other processes, and as the thread's own
// processor time, which is what the frame's code costs.
void BM_FrameLongestStallWhileGenerating(benchmark::State& state) {
    TWaveformFrame frame(Decoders());
    frame.resize(Width + 6, Height + 6);
    frame.show();
    double longestWall = 0;
    double longestBusy = 0;
    for (auto _ : state) {
        frame.SetFilename(QString());
        QElapsedTimer gap;
        double busyStart = ThreadCpuMs();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestWall = std::max(longestWall, gap.nsecsElapsed() / 1e6);
            longestBusy = std::max(longestBusy, ThreadCpuMs() - busyStart);
            gap.restart();
            busyStart = ThreadCpuMs();
        });
        ticker.start(0);
        gap.start();
        frame.SetFilename(LongFile());
        while (frame.WorkerRunning() || !frame.Complete())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["longest_stall_wall_ms"] = longestWall;
    state.counters["longest_stall_cpu_ms"] = longestBusy;
}

// A focus change while a worker decodes: the cost of the change on the
// user-interface thread, which asks the worker to stop and returns.
void BM_FrameChangeWhileGenerating(benchmark::State& state) {
    TWaveformFrame frame(Decoders());
    frame.resize(Width + 6, Height + 6);
    frame.show();
    const QString second = LongFile() + QStringLiteral(".copy.wav");
    QFile::copy(LongFile(), second);
    double longest = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frame.SetFilename(++i % 2 ? second : LongFile());
        longest = std::max(longest, timer.nsecsElapsed() / 1e6);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_change_ms"] = longest;
    QFile::remove(second);
}

} // namespace

// Both on processor time of the whole process, as the waveform decodes on its own thread.
BENCHMARK(BM_WaveformGeneration)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSndFileReadFloat)
    ->Arg(256)
    ->Arg(4096)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLongestStallWhileGenerating)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameChangeWhileGenerating)->Iterations(500)->Unit(benchmark::kMicrosecond);
