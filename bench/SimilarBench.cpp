// Duplicates and "find similar" scored and timed:
//  - on ../shared/analysis/duplicates (pairs.tsv): byte-identical and same-audio
//    pairs found, near-duplicate recall and precision, hard negatives grouped;
//  - copies made of each hit of ../shared/analysis/drums in the forms the pairs
//    hold, each found beside its original or not, and no group of two hits;
//  - on ../shared/analysis/drums: how many of each hit's 10 nearest sounds are of
//    its category, and how often another velocity layer of the same drum is among
//    its 5 nearest;
//  - how far apart the copies' feature vectors lie, and how many of them the
//    candidate rule's feature radius lets through;
//  - the nearest 50 of 100,000 and 1,000,000 feature vectors (exact search), and
//    the duplicate search over as many analysed samples whose copies were all
//    compared before (what a library search costs after its first run);
//  - the first duplicate search over as many analysed drum hits, with the
//    candidate rule and with outlines alone, and what one comparison of two sounds
//    costs (the first search's comparisons each cost that much more);
//  - the duplicates window searching a library of as many analysed samples, with
//    its longest event gap.
// The scores skip with a message when ../shared is absent; the timings always run.
//   build-release/bench/crateon_bench_similar

#include "AnalysedBenchLibrary.h"
#include "ClusteredHits.h"
#include "DuplicatesWindowGap.h"
#include "GeneratedCopies.h"
#include "LabelledTables.h"
#include "analysis/CategoryFeatures.h"
#include "analysis/MonoResampler.h"
#include "analysis/SampleAnalyser.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/FileExamination.h"
#include "duplicates/SimilarIndex.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <set>

namespace {

const QString DataDir = QStringLiteral(CRATEON_SHARED_DIR "/analysis");
using TRow = TLabelRow;

QList<TRow> ReadTable(const QString& path) {
    return ReadLabelTable(path);
}

// The files of a folder examined as the duplicate search sees them, by name.
std::map<QString, size_t> Examine(const QString& folder, const QStringList& names,
                                  std::vector<TDuplicateFile>& files) {
    std::map<QString, size_t> index;
    for (const QString& name : names) {
        try {
            files.push_back(ExamineFile(folder + QLatin1Char('/') + name));
            index[name] = files.size() - 1;
        } catch (const std::exception&) {
            std::printf("  cannot read %s\n", qPrintable(name));
        }
    }
    return index;
}

// Which sound each file is a form of: the positive pairs of the table, closed under transitivity.
std::map<QString, QString> SourcesOf(const QList<TRow>& pairs) {
    std::map<QString, QString> source;
    const auto root = [&](QString name) {
        while (source.count(name) && source[name] != name)
            name = source[name];
        return name;
    };
    for (const TRow& pair : pairs) {
        const QString a = pair[QStringLiteral("a")], b = pair[QStringLiteral("b")];
        source.try_emplace(a, a);
        source.try_emplace(b, b);
        if (!pair[QStringLiteral("relation")].startsWith(QStringLiteral("not_")))
            source[root(a)] = root(b);
    }
    for (auto& [name, of] : source)
        of = root(name);
    return source;
}

float FeatureDistance(const TDuplicateFile& a, const TDuplicateFile& b) {
    if (a.Features.empty() || a.Features.size() != b.Features.size())
        return 0; // not ruled out by the features
    float sum = 0;
    for (size_t d = 0; d < a.Features.size(); ++d)
        sum += (a.Features[d] - b.Features[d]) * (a.Features[d] - b.Features[d]);
    return std::sqrt(sum);
}

// Every two forms of one sound must pass the candidate rule's feature radius; how
// far apart they lie shows the margin left.
void ScoreFeatureGate(const std::vector<TDuplicateFile>& files, const std::map<QString, size_t>& index,
                      const std::map<QString, QString>& sources) {
    const float radius = TNearCandidateRule().FeatureRadius;
    int copies = 0, within = 0, withoutFeatures = 0;
    float farthest = 0;
    for (const auto& [a, sourceA] : sources)
        for (const auto& [b, sourceB] : sources) {
            if (!(a < b) || sourceA != sourceB || !index.count(a) || !index.count(b))
                continue;
            const TDuplicateFile &first = files[index.at(a)], &second = files[index.at(b)];
            ++copies;
            withoutFeatures += first.Features.empty() || second.Features.empty();
            within += FeaturesWithin(first.Features, second.Features, radius);
            farthest = std::max(farthest, FeatureDistance(first, second));
        }
    std::printf("  feature radius %.1f: farthest two forms of one sound %.2f apart (%d pairs without "
                "features)\n",
                double(radius), double(farthest), withoutFeatures);
    PrintShare("pairs of forms of one sound within the radius", within, copies, "100 %");
}

void ScoreDuplicates() {
    const QString folder = DataDir + QStringLiteral("/duplicates");
    const QList<TRow> pairs = ReadTable(folder + QStringLiteral("/pairs.tsv"));
    if (pairs.isEmpty()) {
        std::printf("duplicates: %s/pairs.tsv not found; skipped\n", qPrintable(folder));
        return;
    }
    const std::map<QString, QString> sources = SourcesOf(pairs);
    QStringList names;
    for (const auto& [name, source] : sources)
        names << name;
    std::vector<TDuplicateFile> files;
    const std::map<QString, size_t> index = Examine(folder, names, files);
    TDuplicateSources how;
    how.HashOf = [&](size_t i) { return ContentHash(files[i].Path); };
    how.AudioOf = [&](size_t i) { return ComparableAudioOf(files[i].Path); };
    how.SpectrumOf = [&](size_t i) { return PowerSpectrumOf(files[i].Path); };
    std::map<size_t, size_t> groupOf;
    const std::vector<TDuplicateGroup> groups = FindDuplicates(files, how);
    for (size_t g = 0; g < groups.size(); ++g) {
        for (const TDuplicateMember& member : groups[g].Members)
            groupOf[member.File] = g;
        std::printf("  group %zu of %zu files keeps %s\n", g + 1, groups[g].Members.size(),
                    qPrintable(QFileInfo(files[groups[g].Keep()].Path).fileName()));
    }
    const auto together = [&](const QString& a, const QString& b) {
        return index.count(a) && index.count(b) && groupOf.count(index.at(a)) && groupOf.count(index.at(b)) &&
               groupOf[index.at(a)] == groupOf[index.at(b)];
    };
    int exact = 0, exactFound = 0, near = 0, nearFound = 0, negatives = 0, negativesGrouped = 0;
    for (const TRow& pair : pairs) {
        const QString relation = pair[QStringLiteral("relation")];
        const bool found = together(pair[QStringLiteral("a")], pair[QStringLiteral("b")]);
        int& total = relation.startsWith(QStringLiteral("near_"))  ? near
                     : relation.startsWith(QStringLiteral("not_")) ? negatives
                                                                   : exact;
        int& hits = &total == &near ? nearFound : &total == &negatives ? negativesGrouped : exactFound;
        ++total;
        hits += found;
    }
    int groupedPairs = 0, truePairs = 0;
    for (const auto& [a, sourceA] : sources)
        for (const auto& [b, sourceB] : sources)
            if (a < b && together(a, b)) {
                ++groupedPairs;
                truePairs += sourceA == sourceB;
            }
    std::printf("Duplicates on %s (%zu files, %zu groups)\n", qPrintable(folder), files.size(),
                groups.size());
    PrintShare("byte-identical and same-audio pairs found", exactFound, exact, "100 %");
    PrintShare("near-duplicate pairs found (recall)", nearFound, near, ">= 90 %");
    PrintShare("grouped pairs that are copies (precision)", truePairs, groupedPairs, ">= 98 %");
    std::printf("  %-52s %d of %d   target 0\n", "hard negatives grouped", negativesGrouped, negatives);
    ScoreFeatureGate(files, index, sources);
}

struct TDrumHit {
    QString Category;
    QString Drum; // kit and instrument: its velocity layers share it
};

// The hits of the drum set in an index, their guessed category as the index's category.
TSimilarIndex DrumIndex(const QString& folder, std::vector<TDrumHit>& hits) {
    TSimilarIndex index(SimilarityFeatureCount);
    for (const TRow& row : ReadTable(folder + QStringLiteral("/labels.tsv"))) {
        const TSampleAnalysis analysis =
            AnalyseSample(folder + QLatin1Char('/') + row[QStringLiteral("file")]);
        const QString label = row[QStringLiteral("label_text")];
        const QString instrument =
            label.contains(QStringLiteral("=>")) ? label.section(QStringLiteral("=>"), 1) : label;
        if (index.Add(int64_t(hits.size()), analysis.Features, int(analysis.Category), 0))
            hits.push_back({row[QStringLiteral("category")],
                            row[QStringLiteral("kit")] + QLatin1Char('/') + instrument.trimmed()});
        else
            std::printf("  no features for %s\n", qPrintable(row[QStringLiteral("file")]));
    }
    return index;
}

void ScoreNeighbours(const TSimilarIndex& index, const std::vector<TDrumHit>& hits, bool sameCategoryOnly) {
    int sameCategory = 0, neighbours = 0, reachable = 0, withLayers = 0, layerNear = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        const std::vector<TSimilarHit> nearest = index.Nearest(i, {10, sameCategoryOnly});
        for (const TSimilarHit& hit : nearest)
            sameCategory += hits[size_t(hit.Key)].Category == hits[i].Category;
        neighbours += int(nearest.size());
        const auto count = [&](auto same) { return int(std::count_if(hits.begin(), hits.end(), same)) - 1; };
        reachable += std::min(10, count([&](const TDrumHit& h) { return h.Category == hits[i].Category; }));
        if (count([&](const TDrumHit& h) { return h.Drum == hits[i].Drum; }) == 0)
            continue;
        ++withLayers;
        layerNear += std::any_of(
            nearest.begin(), nearest.begin() + std::ptrdiff_t(std::min<size_t>(5, nearest.size())),
            [&](const TSimilarHit& hit) { return hits[size_t(hit.Key)].Drum == hits[i].Drum; });
    }
    std::printf(sameCategoryOnly ? "  same (guessed) category only:\n" : "  by features alone:\n");
    PrintShare("of the 10 nearest, of the hit's own category", sameCategory, neighbours, ">= 90 %");
    PrintShare("  the same, of as many as the set holds", sameCategory, reachable, "");
    PrintShare("another velocity layer among the 5 nearest", layerNear, withLayers, ">= 80 %");
}

void ScoreDrumNeighbours() {
    const QString folder = DataDir + QStringLiteral("/drums");
    if (!QFileInfo::exists(folder + QStringLiteral("/labels.tsv"))) {
        std::printf("drums: %s/labels.tsv not found; skipped\n", qPrintable(folder));
        return;
    }
    std::vector<TDrumHit> hits;
    const TSimilarIndex index = DrumIndex(folder, hits);
    std::printf("Find similar on %s (%zu hits with features)\n", qPrintable(folder), hits.size());
    ScoreNeighbours(index, hits, false);
    ScoreNeighbours(index, hits, true);
}

// Standardised features as the analysis stores them: each value about N(0, weight).
std::vector<float> RandomFeatures(std::mt19937& random) {
    std::normal_distribution<float> value(0, 1);
    std::vector<float> features(SimilarityFeatureCount);
    for (int d = 0; d < SimilarityFeatureCount; ++d)
        features[size_t(d)] = value(random) * CategoryFeatureWeight(d);
    return features;
}

const TSimilarIndex& IndexOf(size_t count) {
    static std::map<size_t, TSimilarIndex> made;
    if (!made.count(count)) {
        std::mt19937 random(11);
        TSimilarIndex index(SimilarityFeatureCount);
        index.Reserve(count);
        for (size_t i = 0; i < count; ++i)
            index.Add(int64_t(i), RandomFeatures(random), int(i % 10), int(i / 20));
        made.emplace(count, std::move(index));
    }
    return made.at(count);
}

void BM_FindSimilar(benchmark::State& state) {
    const TSimilarIndex& index = IndexOf(size_t(state.range(0)));
    TSimilarOptions options;
    options.SameCategoryOnly = state.range(1) != 0;
    size_t row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.Nearest(row, options));
        row = (row + 7919) % index.Count();
    }
}

// A million analysed samples of which one in a hundred has a byte copy, one in a
// hundred a copy in another format and one in a hundred a re-encoded copy; every
// near candidate was compared before (the library remembers the verdicts).
std::vector<TDuplicateFile> AnalysedLibrary(size_t count) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> level(1, 127);
    std::vector<TDuplicateFile> files(count);
    for (size_t i = 0; i < count; ++i) {
        TDuplicateFile& file = files[i];
        file.Path = QStringLiteral("/samples/%1/%2.wav").arg(i / 50).arg(i);
        file.Size = qint64(44 + 2 * (random() % 2000000));
        file.SampleRate = 44100;
        file.Seconds = double(file.Size) / 88200;
        file.AudioHash = QByteArray::number(qulonglong(i), 16).rightJustified(8, '0');
        file.Features = RandomFeatures(random);
        file.Thumbnail.resize(256);
        const double decay = 0.02 + 0.2 * double(random() % 1000) / 1000;
        for (int c = 0; c < 128; ++c) {
            const char peak = char(std::max(1, int(level(random) * std::exp(-c * decay))));
            file.Thumbnail[2 * c] = char(-peak);
            file.Thumbnail[2 * c + 1] = peak;
        }
        if (i % 100 == 1)
            file = files[i - 1]; // byte copy
        else if (i % 100 == 2)
            file.AudioHash = files[i - 2].AudioHash, file.SampleRate = files[i - 2].SampleRate; // same audio
        else if (i % 100 == 3)
            file.Features = files[i - 3].Features, file.Thumbnail = files[i - 3].Thumbnail; // near copy
    }
    return files;
}

// The second search of an unchanged library: every file was compared with its
// candidates before, and the library remembers the near copies found.
void BM_FindDuplicatesRemembered(benchmark::State& state) {
    const std::vector<TDuplicateFile> files = AnalysedLibrary(size_t(state.range(0)));
    std::vector<std::pair<size_t, size_t>> nearCopies;
    for (size_t i = 3; i < files.size(); i += 100)
        nearCopies.emplace_back(i - 3, i);
    TDuplicateSources sources;
    sources.HashOf = [&](size_t i) { return QByteArray::number(files[i].Size) + files[i].AudioHash; };
    sources.Searched = [](size_t) { return true; };
    sources.RememberedNearPairs = [&] { return nearCopies; };
    size_t groups = 0;
    for (auto _ : state)
        groups = FindDuplicates(files, sources).size();
    state.counters["groups"] = double(groups);
}

// A stand-in for a file's decoded sound: a few samples drawn from its recording,
// so that copies align perfectly and other sounds do not, at a fraction of the
// cost of decoding (BM_CompareTwoSounds gives the real cost of a comparison).
std::shared_ptr<const TComparableAudio> StandInAudio(size_t recording) {
    std::mt19937 random{unsigned(recording)};
    std::normal_distribution<float> value(0, 0.3f);
    TDecodedSample sample;
    sample.SampleRate = AnalysisRate;
    sample.Channels = 1;
    sample.Interleaved.resize(16);
    for (float& x : sample.Interleaved)
        x = value(random);
    return std::make_shared<const TComparableAudio>(ComparableAudio(sample));
}

// The first search of a library of analysed drum hits: nothing compared before.
// Each comparison it makes costs what BM_CompareTwoSounds measures on top.
void BM_FirstDuplicateSearch(benchmark::State& state) {
    const TClusteredHits hits = ClusteredHits(size_t(state.range(0)));
    const TNearCandidateRule rule =
        state.range(1) != 0 ? TNearCandidateRule() : TNearCandidateRule::OutlinesOnly();
    TDuplicateSources sources;
    sources.AudioOf = [&](size_t i) { return StandInAudio(hits.RecordingOf[i]); };
    size_t compared = 0, groups = 0, copies = 0;
    sources.NoteVerdict = [&](size_t, size_t, bool) { ++compared; };
    for (auto _ : state) {
        compared = 0;
        const std::vector<TDuplicateGroup> found = FindDuplicates(hits.Files, sources, rule);
        groups = found.size();
    }
    for (size_t i = 1; i < hits.RecordingOf.size(); ++i)
        copies += hits.RecordingOf[i] != i;
    state.counters["compared"] = double(compared);
    state.counters["groups"] = double(groups);
    state.counters["copies"] = double(copies);
}

// One comparison of a near-duplicate candidate pair: two half-second hits at
// 44.1 kHz brought to the comparable form and aligned (reading the files comes on top).
void BM_CompareTwoSounds(benchmark::State& state) {
    const auto hit = [](double hz, unsigned seed) {
        std::mt19937 random(seed);
        std::normal_distribution<float> noise(0, 0.2f);
        TDecodedSample sample;
        sample.SampleRate = 44100;
        sample.Channels = 1;
        sample.Interleaved.resize(22050);
        for (size_t i = 0; i < sample.Interleaved.size(); ++i) {
            const double t = double(i) / sample.SampleRate;
            sample.Interleaved[i] =
                float(std::exp(-8 * t) * (0.5 * std::sin(2 * std::numbers::pi * hz * t) + noise(random)));
        }
        return sample;
    };
    const TDecodedSample first = hit(180, 1), second = hit(190, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlignSounds(ComparableAudio(first), ComparableAudio(second)));
}

// A library-wide run, timed once over 100,000 and 1,000,000 samples.
void OverLibrarySizes(benchmark::internal::Benchmark* run) {
    run->ArgName("samples")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (QFileInfo(DataDir).isDir()) {
        ScoreDuplicates();
        ScoreGeneratedCopies(DataDir + QStringLiteral("/drums"));
        ScoreDrumNeighbours();
    } else {
        std::printf("analysis data not found at ../shared/analysis; scores skipped\n");
    }
    std::printf("Find similar: 50 nearest of 100,000 (target <= 50 ms) and 1,000,000 (<= 500 ms); "
                "duplicate search after the first run (target <= 5 s at 1,000,000)\n");
    BENCHMARK(BM_FindSimilar)
        ->ArgNames({"vectors", "same_category"})
        ->Args({100000, 0})
        ->Args({100000, 1})
        ->Args({1000000, 0})
        ->Args({1000000, 1})
        ->Unit(benchmark::kMillisecond);
    std::printf("The first find similar of a session: the vectors read on a worker (the window goes on)\n");
    BENCHMARK(BM_ReadSimilarIndex)->Apply(OverLibrarySizes);
    BENCHMARK(BM_FindDuplicatesRemembered)->Apply(OverLibrarySizes);
    BENCHMARK(BM_FirstDuplicateSearch)
        ->ArgNames({"samples", "feature_gate"})
        ->Args({10000, 0})
        ->Args({10000, 1})
        ->Args({30000, 1})
        ->Args({100000, 1})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    BENCHMARK(BM_CompareTwoSounds)->Unit(benchmark::kMillisecond);
    std::printf("The duplicates window's longest event gap while it searches (target <= 50 ms)\n");
    BENCHMARK(BM_DuplicatesWindowGap)->Apply(OverLibrarySizes);
    std::printf("The duplicates window searching again after a first search (target <= 5 s and a longest "
                "event gap <= 50 ms at 1,000,000)\n");
    BENCHMARK(BM_DuplicatesWindowRemembered)->Apply(OverLibrarySizes);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
