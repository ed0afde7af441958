#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Display texts are computed for every visible cell of the sample list, so they must be cheap.
static void BM_FileSizeToText(benchmark::State& state) {
    qint64 size = 1536;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileSizeToText(size));
        size = size * 3 % 5000000000LL + 1;
    }
}
BENCHMARK(BM_FileSizeToText);

static void BM_DurationToText(benchmark::State& state) {
    qint64 duration = 850;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DurationToText(duration));
        duration = duration * 7 % 10000000 + 1;
    }
}
BENCHMARK(BM_DurationToText);

static void BM_FormatText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FormatText(QStringLiteral("%.2d/%.2d/%.2d %s"), {3, 5, 2013, QStringLiteral("message")}));
}
BENCHMARK(BM_FormatText);

// One log line, opened, appended and closed as the log does for every line.
static void BM_LogLine(benchmark::State& state) {
    QTemporaryDir dir;
    TChLog log;
    log.SetFileName(dir.filePath(QStringLiteral("bench.log")));
    for (auto _ : state)
        log.SendDebug(QStringLiteral("Database opened and at schema version 3"));
}
BENCHMARK(BM_LogLine);

BENCHMARK_MAIN();
