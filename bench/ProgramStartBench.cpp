#include "RealisticLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <csignal>
#include <map>
#include <memory>
#include <optional>

// Start-up of the real program as a user has it: from launching the process to
// the main window painted (the program logs "Main window shown" once its event
// loop has turned), over a library of 1,000,000 samples in 50,000 folders, whose
// "Library" node lists every sample, beside an empty library. The splash screen's
// minimum time is left out: the program logs how long it held the splash past
// its start-up, and that is taken off. Each start ends with SIGTERM, which the
// program serves by closing its window. Run on the offscreen platform, each
// library in a data folder of its own:
//   build-release/bench/crateon_bench_program_start --benchmark_repetitions=5
namespace {

constexpr int SampleTotal = 1000000;
constexpr int FolderTotal = 50000;
constexpr int LaunchTimeoutMs = 120000;

struct THome {
    QTemporaryDir Dir;
    QString Data() const { return Dir.filePath(QStringLiteral("data/Vellmark/Crateon")); }
    QString Log() const { return Data() + QStringLiteral("/Crateon.log"); }
};

THome& Home(int samples) {
    static std::map<int, std::unique_ptr<THome>> homes;
    auto& home = homes[samples];
    if (!home) {
        home = std::make_unique<THome>();
        QDir().mkpath(home->Data());
        if (samples > 0)
            QFile::copy(CachedRealisticLibrary(samples, FolderTotal),
                        home->Data() + QStringLiteral("/Crateon.db3"));
    }
    return *home;
}

QProcessEnvironment Environment(const THome& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.Dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.Dir.path());
    return environment;
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The time stamp of the log's first line that contains text, in milliseconds since the epoch.
std::optional<qint64> LoggedAt(const QString& log, const QString& text) {
    for (const QString& line : log.split(QLatin1Char('\n')))
        if (line.contains(text)) {
            const QDateTime at =
                QDateTime::fromString(line.left(23), QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"));
            if (at.isValid())
                return at.toMSecsSinceEpoch();
        }
    return std::nullopt;
}

int SplashHeldMs(const QString& log) {
    const QRegularExpressionMatch held =
        QRegularExpression(QStringLiteral("Splash screen held for (\\d+) ms")).match(log);
    return held.hasMatch() ? held.captured(1).toInt() : 0;
}

struct TStart {
    double ToWindowMs = 0; // without the splash's hold
    int SplashHeldMs = 0;
};

// One start of the program to its window, then SIGTERM; nothing when it did not get there.
std::optional<TStart> StartOnce(const THome& home) {
    QFile settings(home.Data() + QStringLiteral("/Crateon.ini"));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    settings.write("[General]\nFirstScanCompleted=1\n");
    settings.close();
    QFile::remove(home.Log());
    QProcess program;
    program.setProcessEnvironment(Environment(home));
    const qint64 launched = QDateTime::currentMSecsSinceEpoch();
    program.start(QStringLiteral(CRATEON_PROGRAM), {});
    if (!program.waitForStarted())
        return std::nullopt;
    std::optional<qint64> shown;
    QString log;
    for (int waited = 0; !shown && waited < LaunchTimeoutMs && program.state() == QProcess::Running;
         waited += 2) {
        QThread::msleep(2);
        log = ReadText(home.Log());
        shown = LoggedAt(log, QStringLiteral("Main window shown"));
    }
    ::kill(pid_t(program.processId()), SIGTERM);
    program.waitForFinished(LaunchTimeoutMs);
    if (!shown)
        return std::nullopt;
    const int held = SplashHeldMs(log);
    return TStart{double(*shown - launched - held), held};
}

// The empty library's start-up, measured first, for the ratio.
double EmptyMs = 0;

void BM_ProgramStart(benchmark::State& state) {
    const int samples = int(state.range(0));
    const THome& home = Home(samples);
    StartOnce(home); // makes the empty library, and brings the large one into the file cache
    double totalMs = 0;
    int heldMs = 0;
    for (auto _ : state) {
        const std::optional<TStart> start = StartOnce(home);
        if (!start) {
            state.SkipWithError("the program did not show its window");
            return;
        }
        state.SetIterationTime(start->ToWindowMs / 1000.0);
        totalMs += start->ToWindowMs;
        heldMs = std::max(heldMs, start->SplashHeldMs);
    }
    const double ms = totalMs / double(state.iterations());
    if (samples == 0)
        EmptyMs = ms;
    else if (EmptyMs > 0)
        state.counters["x_empty"] = ms / EmptyMs;
    state.counters["splash_held_ms"] = heldMs; // the most any start waited, left out of its time
}

} // namespace

BENCHMARK(BM_ProgramStart)
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(SampleTotal)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
