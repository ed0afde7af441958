/*
 * Times opening audio files through the program's audio engine against bare libsndfile opens of
 * the same files. It also measures the whole process's processor time while the engine plays a
 * file in a loop. On first use of a format, Files() writes one short sound and copies it to that
 * format's count of files in a static temporary folder. Later benchmarks of that format reuse the
 * set. The open benchmarks take an index into FileSets as their argument and report files opened
 * as items. All engine work goes through the one static engine from Audio().
 */
#include "audio/AudioEngine.h"

#include "support/AudioFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sndfile.h>
#include <thread>

// Decoding-only opens as the scanner makes them, beside the bare libsndfile cost
// of the same files, and the processor time that playback takes.
namespace {

// Name is both the file extension and the benchmark label, Format the libsndfile format written,
// Count how many files the set holds.
struct TFileSet {
    const char* Name;
    int Format;
    int Count;
};

// The open benchmarks' DenseRange(0, 3) passes these indices, so adding a set needs that range
// widened.
const TFileSet FileSets[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2000},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 200},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 200},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 200},
};

// Small samples: a quarter of a second of stereo, written once per run.
const QStringList& Files(int set) {
    // Static, so the files outlive each benchmark and are written once per run.
    static QTemporaryDir dir;
    static QList<QStringList> files(std::size(FileSets));
    if (files[set].isEmpty()) {
        const TFileSet& fileSet = FileSets[set];
        const QString first = dir.filePath(QStringLiteral("0.") + QLatin1String(fileSet.Name));
        // 11025 frames at 44100 Hz is a quarter of a second; 2 is the channel count.
        WriteSoundFile(first, fileSet.Format, {44100, 2, 11025});
        files[set].append(first);
        for (int i = 1; i < fileSet.Count; ++i) {
            const QString path =
                dir.filePath(QString::number(i) + QLatin1Char('.') + QLatin1String(fileSet.Name));
            // The other files are copies of the first, so every file of a set has the same
            // content.
            QFile::copy(first, path);
            files[set].append(path);
        }
    }
    return files[set];
}

TAudioEngine& Audio() {
    static TAudioEngine audio;
    return audio;
}

void BM_EngineOpenInfoClose(benchmark::State& state) {
    const QStringList& files = Files(int(state.range(0)));
    TAudioEngine& audio = Audio();
    for (auto _ : state)
        for (const QString& file : files) {
            audio.Open(file, false);
            benchmark::DoNotOptimize(audio.StreamInfo());
            audio.Close();
        }
    state.SetLabel(FileSets[state.range(0)].Name);
    // Items are files, so the reported rate is files opened per second.
    state.SetItemsProcessed(state.iterations() * files.size());
}

void BM_BareSndFileOpenClose(benchmark::State& state) {
    const QStringList& files = Files(int(state.range(0)));
    QList<QByteArray> names;
    for (const QString& file : files)
        names.append(QFile::encodeName(file));
    for (auto _ : state)
        for (const QByteArray& name : names) {
            SF_INFO info = {};
            SNDFILE* file = sf_open(name.constData(), SFM_READ, &info);
            benchmark::DoNotOptimize(info);
            sf_close(file);
        }
    // The label names the format, since the numeric argument alone does not.
    state.SetLabel(FileSets[state.range(0)].Name);
    state.SetItemsProcessed(state.iterations() * files.size());
}

// Processor time of the whole process per second of 44.1 kHz stereo playback.
void BM_PlaybackCpu(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("play.wav"));
    WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 44100 * 10});
    TAudioEngine& audio = Audio();
    // Looping keeps the ten-second file playing through all three one-second iterations.
    audio.SetLoop(true);
    audio.Open(path, true);
    audio.Play(true);
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    audio.Close();
}

} // namespace

BENCHMARK(BM_EngineOpenInfoClose)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSndFileOpenClose)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackCpu)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
