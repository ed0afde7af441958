#include "rex/Rex.h"
#include "rex/RexDecoder.h"
#include "rex/RexLoop.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(CRATEON_SHARED_DIR "/fixtures/rex/") + QString::fromUtf8(name);
}

QByteArray ReadFixture(const char* name) {
    QFile file(Fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the REX sample files");
    return file.readAll();
}

TRexBytes BytesOf(const QByteArray& file) {
    return TRexBytes(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()));
}

// Decoding must run far faster than playback: the preview renders the whole loop
// before it plays. "x_real_time" is seconds of audio decoded per second.
void DecodeBenchmark(benchmark::State& state, const char* name) {
    const QByteArray file = ReadFixture(name);
    const TRexLoop loop = ReadRexLoop(BytesOf(file));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DecodeRexAudio(loop.Audio, loop.Info.Channels, loop.TotalFrames, loop.Info.BitDepth));
    const double seconds = double(loop.TotalFrames) / loop.Info.SampleRate;
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(std::int64_t(loop.TotalFrames) * state.iterations());
}

void BM_DecodeStereo16(benchmark::State& state) {
    DecodeBenchmark(state, "120Stereo.rx2");
}
BENCHMARK(BM_DecodeStereo16)->Unit(benchmark::kMillisecond);

void BM_DecodeMono16(benchmark::State& state) {
    DecodeBenchmark(state, "120Mono.rx2");
}
BENCHMARK(BM_DecodeMono16)->Unit(benchmark::kMillisecond);

// The whole preview path: read, decode, render in 64-frame batches, write the WAV.
void BM_RenderToFileStereo(benchmark::State& state) {
    QTemporaryDir dir;
    const QString input = Fixture("120Stereo.rx2");
    const QString output = dir.filePath(QStringLiteral("RexPreview.wav"));
    TRex rex;
    for (auto _ : state)
        rex.RenderToFile(input, output);
}
BENCHMARK(BM_RenderToFileStereo)->Unit(benchmark::kMillisecond);

// The scanner asks every REX file for its information.
void BM_GetInfo(benchmark::State& state) {
    const QByteArray file = ReadFixture("120Stereo.rx2");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRexLoop(BytesOf(file)).Info);
}
BENCHMARK(BM_GetInfo);

} // namespace

BENCHMARK_MAIN();
