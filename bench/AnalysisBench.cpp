// The content analysis scored on the labelled development set in
// ../shared/analysis (its README describes the files): tempo of loops, loops
// wrongly found among one-shots, drum categories (with the model's own
// kit-grouped cross-validation), pitch classes of notes, keys of cadences,
// loudness against a reference meter, the speed on loops and the category model's load.
//   build-release/bench/crateon_bench_analysis

#include "LabelledTables.h"
#include "analysis/AnalysisModel.h"
#include "analysis/DecodedSample.h"
#include "analysis/SampleAnalyser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString DataDir = QStringLiteral(CRATEON_SHARED_DIR "/analysis");
using TRow = TLabelRow;

// A folder's labels.tsv; "path" is added: the full path of its "file".
QList<TRow> ReadTable(const QString& folder) {
    const QString path = DataDir + QLatin1Char('/') + folder + QLatin1Char('/');
    QList<TRow> rows = ReadLabelTable(path + QStringLiteral("labels.tsv"));
    for (TRow& row : rows)
        row[QStringLiteral("path")] = path + row[QStringLiteral("file")];
    return rows;
}

bool WithinTolerance(double found, double truth) {
    return found > 0 && std::fabs(found / truth - 1) <= 0.04;
}

void ScoreTempo() {
    int strict = 0, octave = 0, count = 0;
    for (const TRow& row : ReadTable(QStringLiteral("tempo"))) {
        const double truth = row[QStringLiteral("bpm")].toDouble();
        const TSampleAnalysis a = AnalyseSample(row[QStringLiteral("path")]);
        ++count;
        strict += WithinTolerance(a.Bpm, truth);
        bool anyMultiple = false;
        for (const double factor : {1.0, 2.0, 0.5, 3.0, 1.0 / 3})
            anyMultiple = anyMultiple || WithinTolerance(a.Bpm, truth * factor);
        octave += anyMultiple;
        if (!WithinTolerance(a.Bpm, truth))
            std::printf("    tempo miss: %s found %.2f (%s)\n", qPrintable(row[QStringLiteral("file")]),
                        a.Bpm, qPrintable(SampleKindName(a.Kind)));
    }
    std::printf("Tempo of loops\n");
    PrintShare("within 4 %", strict, count, ">= 95 %");
    PrintShare("within 4 % allowing x2, x1/2, x3, x1/3", octave, count, ">= 99 %");
}

// Kits that share recordings are one group, as in scripts/category-labels.py.
QString KitGroup(const QString& kit) {
    const QString lowered = kit.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    if (lowered.contains(QLatin1String("black pearl")))
        return QStringLiteral("Black Pearl");
    if (lowered.startsWith(QLatin1String("millo")))
        return QStringLiteral("Millo");
    return kit;
}

TSoundCategory LabelledCategory(const QString& label) {
    return label == QLatin1String("fx") ? TSoundCategory::Other : SoundCategoryFromName(label);
}

// Rows are the labelled category, columns the one found.
class TConfusion {
public:
    void Add(TSoundCategory truth, TSoundCategory found) { ++FCounts[truth][found]; }

    void Print(const char* title) const {
        std::printf("%s\n  %-11s", title, "label\\found");
        for (const TSoundCategory c : Categories())
            std::printf("%6.6s", qPrintable(SoundCategoryName(c)));
        std::printf("   correct\n");
        int right = 0, all = 0;
        for (const TSoundCategory truth : Categories()) {
            int rowRight = 0, rowAll = 0;
            for (const TSoundCategory found : Categories()) {
                rowAll += Count(truth, found);
                rowRight += truth == found ? Count(truth, found) : 0;
            }
            if (rowAll == 0)
                continue;
            std::printf("  %-11s", qPrintable(SoundCategoryName(truth)));
            for (const TSoundCategory found : Categories())
                std::printf("%6d", Count(truth, found));
            std::printf("   %5.1f %%\n", Percent(rowRight, rowAll));
            right += rowRight;
            all += rowAll;
        }
        PrintShare("overall", right, all, ">= 95 %, kick/snare/hihat/cymbal each >= 95 %");
    }

private:
    static std::vector<TSoundCategory> Categories() {
        std::vector<TSoundCategory> all;
        for (int c = int(TSoundCategory::Kick); c <= int(TSoundCategory::Other); ++c)
            all.push_back(TSoundCategory(c));
        return all;
    }
    int Count(TSoundCategory truth, TSoundCategory found) const {
        const auto row = FCounts.find(truth);
        if (row == FCounts.end())
            return 0;
        const auto cell = row->second.find(found);
        return cell == row->second.end() ? 0 : cell->second;
    }

    std::map<TSoundCategory, std::map<TSoundCategory, int>> FCounts;
};

// The built-in model learnt anew without one kit group's sounds: nothing of that
// group, not even its share of the descriptors' means and deviations, is in it.
TAnalysisModel ModelWithout(const QString& kit) {
    std::vector<TLabelledSound> others;
    for (const TLabelledSound& sound : TAnalysisModel::Builtin().Sounds())
        if (sound.Kit != kit)
            others.push_back(sound);
    return TAnalysisModel::FromSounds(others);
}

// Each kit group of the model's sounds is classified by a model made from the other groups only.
void ScoreCategoryCrossValidation() {
    const std::vector<TLabelledSound>& sounds = TAnalysisModel::Builtin().Sounds();
    QStringList kits;
    for (const TLabelledSound& sound : sounds)
        if (!kits.contains(sound.Kit))
            kits.append(sound.Kit);
    TConfusion confusion;
    for (const QString& kit : kits) {
        const TAnalysisModel model = ModelWithout(kit);
        for (const TLabelledSound& sound : sounds)
            if (sound.Kit == kit)
                confusion.Add(sound.Category, model.Classify(model.Standardised(sound.Features)).Category);
    }
    std::printf(
        "Category, kit-grouped cross-validation over the model's %zu training hits in %lld kit groups\n",
        sounds.size(), static_cast<long long>(kits.size()));
    confusion.Print("");
}

// The development set's hits, each classified by a model learnt without its own kit group.
void ScoreCategoryOfHits() {
    std::map<QString, TAnalysisModel> models; // by the kit group left out
    TConfusion confusion;
    int loops = 0, count = 0;
    for (const TRow& row : ReadTable(QStringLiteral("drums"))) {
        const QString path = row[QStringLiteral("path")];
        const QString kit = KitGroup(row[QStringLiteral("kit")]);
        if (!models.count(kit))
            models.emplace(kit, ModelWithout(kit));
        // The whole analysis, as the library stores it: a steady low note is a bass, whatever the model says.
        const TSampleAnalysis a = AnalyseSample(path, AnalysisDecoders(), models.at(kit));
        ++count;
        loops += a.Kind == TSampleKind::Loop;
        confusion.Add(LabelledCategory(row[QStringLiteral("category")]), a.Category);
    }
    std::printf("One-shot drum hits given a tempo\n");
    PrintShare("taken for loops", loops, count, "<= 2 %");
    confusion.Print(
        "Category of the development hits (drums/), each by a model learnt without its own kit group");
}

TMusicalKey ParseKey(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '));
    for (int tonic = 0; tonic < 12 && parts.size() == 2; ++tonic)
        if (PitchClassName(tonic) == parts[0])
            return {tonic, parts[1] == QLatin1String("minor")};
    return {};
}

// How a found key stands to the true one: right, or the kind of error.
QString KeyOutcome(const TMusicalKey& found, const QString& label) {
    const TMusicalKey truth = ParseKey(label);
    if (!found.IsValid())
        return QStringLiteral("no key found");
    if (found == truth)
        return QStringLiteral("right");
    const int relativeTonic = (truth.Tonic + (truth.Minor ? 3 : 9)) % 12;
    if (found.Minor != truth.Minor && found.Tonic == relativeTonic)
        return QStringLiteral("relative-key errors");
    if (found.Minor != truth.Minor && found.Tonic == truth.Tonic)
        return QStringLiteral("parallel-key errors");
    const int step = (found.Tonic - truth.Tonic + 12) % 12;
    if (found.Minor == truth.Minor && (step == 5 || step == 7))
        return QStringLiteral("fifth errors");
    return QStringLiteral("other errors");
}

void ScorePitchAndKey() {
    int notes = 0, notesRight = 0, cadences = 0;
    std::map<QString, int> keyOutcomes;
    for (const TRow& row : ReadTable(QStringLiteral("pitch"))) {
        const TSampleAnalysis a = AnalyseSample(row[QStringLiteral("path")]);
        if (row[QStringLiteral("kind")] == QLatin1String("single_note")) {
            ++notes;
            notesRight += PitchClassName(a.PitchClass) == row[QStringLiteral("pitch_class")];
            continue;
        }
        ++cadences;
        ++keyOutcomes[KeyOutcome(a.Key, row[QStringLiteral("key")])];
    }
    std::printf("Pitch and key\n");
    PrintShare("pitch class of single notes", notesRight, notes, ">= 98 %");
    PrintShare("key of cadences", keyOutcomes[QStringLiteral("right")], cadences, ">= 90 %");
    for (const auto& [outcome, number] : keyOutcomes)
        if (outcome != QLatin1String("right"))
            std::printf("    %s: %d\n", qPrintable(outcome), number);
}

void ScoreLoudness() {
    int checked = 0, lufsRight = 0, peakRight = 0;
    double worstLufs = 0, worstPeak = 0;
    std::printf("Loudness against the reference meter\n");
    for (const TRow& row : ReadTable(QStringLiteral("loudness"))) {
        const TSampleAnalysis a = AnalyseSample(row[QStringLiteral("path")]);
        if (row[QStringLiteral("duration_s")].toDouble() < 0.4) {
            std::printf(
                "    shorter than 400 ms: %-48s %7.2f LUFS (whole-sound block), %6.2f dBTP (ref. %s)\n",
                qPrintable(row[QStringLiteral("file")]), a.Lufs, a.TruePeakDb,
                qPrintable(row[QStringLiteral("true_peak_dbtp")]));
            continue;
        }
        const double lufsError = std::fabs(a.Lufs - row[QStringLiteral("integrated_lufs")].toDouble());
        const double peakError = std::fabs(a.TruePeakDb - row[QStringLiteral("true_peak_dbtp")].toDouble());
        ++checked;
        lufsRight += lufsError <= 0.1;
        peakRight += peakError <= 0.2;
        worstLufs = std::max(worstLufs, lufsError);
        worstPeak = std::max(worstPeak, peakError);
    }
    PrintShare("integrated loudness within 0.1 LU (>= 400 ms)", lufsRight, checked, "every file");
    PrintShare("true peak within 0.2 dB (>= 400 ms)", peakRight, checked, "every file");
    std::printf("    largest errors: %.3f LU, %.3f dB\n", worstLufs, worstPeak);
}

std::vector<QString> LoopFiles() {
    std::vector<QString> files;
    for (const TRow& row : ReadTable(QStringLiteral("tempo")))
        files.push_back(row[QStringLiteral("path")]);
    return files;
}

double AudioSeconds(const std::vector<QString>& files) {
    double seconds = 0;
    for (const QString& file : files)
        seconds += AnalyseSample(file).DurationSeconds;
    return seconds;
}

// Decoding included, as a worker does it; single-threaded, so the rate is per core.
void BM_AnalyseLoops(benchmark::State& state) {
    const std::vector<QString> files = LoopFiles();
    const double seconds = AudioSeconds(files);
    for (auto _ : state)
        for (const QString& file : files)
            benchmark::DoNotOptimize(AnalyseSample(file));
    state.counters["x_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// What the program's start pays for the category model: its table parsed and
// standardised, the discriminant and the trees fitted.
void BM_LoadCategoryModel(benchmark::State& state) {
    const QByteArray table = TAnalysisModel::Builtin().Write();
    for (auto _ : state)
        benchmark::DoNotOptimize(TAnalysisModel::Parse(table));
}

// A run asked for some benchmarks only (--benchmark_filter) leaves out the scores.
bool ScoresWanted(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--benchmark_filter"))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool scores = ScoresWanted(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!QFileInfo(DataDir).isDir()) {
        std::printf("analysis data not found at ../shared/analysis; skipped\n");
        return 0;
    }
    if (scores) {
        ScoreTempo();
        ScoreCategoryOfHits();
        ScoreCategoryCrossValidation();
        ScorePitchAndKey();
        ScoreLoudness();
    }
    std::printf("Throughput on loops (target >= 300 x real time per core): x_real_time below\n");
    BENCHMARK(BM_AnalyseLoops)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LoadCategoryModel)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
