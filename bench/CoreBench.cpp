#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"
#include "core/RegIniFile.h"

#include <QCoreApplication>
#include <QFile>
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

// Start-up with a settings file of many keys (a navigator with thousands of
// expanded folders): load the file, list a section and look every key up.
static void BM_SettingsStartUp(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Crateon.ini"));
    QByteArray text = "[General]\nFirstScanCompleted=1\n[Expanded Tree Nodes]\n";
    for (int i = 0; i < state.range(0); ++i)
        text += "Library\\Locations\\/\\home\\ana\\Folder " + QByteArray::number(i) + "=\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    for (auto _ : state) {
        const TRegIniFile store(path);
        for (const QString& key : store.ReadSection(QStringLiteral("Expanded Tree Nodes")))
            benchmark::DoNotOptimize(store.ValueExists(QStringLiteral("Expanded Tree Nodes"), key));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsStartUp)->Arg(2000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
