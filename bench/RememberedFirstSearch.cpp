/*
 * Writes into the library the checks a finished first duplicate search would leave. It turns each
 * analysed sample into a duplicate file, counts the files of each size, marks one file per set of
 * identical audio, and computes each file's outline point. Then, in one transaction, it writes
 * hashes, searched marks, confirmed copies and differing candidate pairs, and returns how many of
 * each it wrote.
 */
#include "RememberedFirstSearch.h"

#include "analysis/AnalysisBytes.h"
#include "db/AnalysedSamples.h"
#include "db/DuplicateChecks.h"
#include "db/SampleDB.h"
#include "db/Transaction.h"
#include "duplicates/LibraryDuplicates.h"
#include "duplicates/SoundOutline.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace {

TFileStamp StampOf(const TAnalysedSample& sample) {
    return {sample.Size, sample.ModifiedDay};
}

// The first file of each set of the same audio at the same rate: the files the search compares.
std::vector<bool> Representatives(const std::vector<TDuplicateFile>& files) {
    // A set is keyed on audio hash and sample rate, so (h, 44100), (h, 44100), (h, 48000) marks
    // the first and third files. A file without audio is never marked.
    std::vector<bool> first(files.size(), false);
    QSet<QPair<QByteArray, int>> seen;
    for (size_t i = 0; i < files.size(); ++i) {
        const QPair<QByteArray, int> audio{files[i].AudioHash, files[i].SampleRate};
        if (files[i].HasAudio() && !seen.contains(audio)) {
            seen.insert(audio);
            first[i] = true;
        }
    }
    return first;
}

std::optional<std::array<float, OutlineDims>> PointOf(const TDuplicateFile& file) {
    const std::optional<TSoundOutline> outline = SoundOutlineOf(file.Thumbnail, file.Seconds);
    // A file with no outline gets no point, and Candidates then never pairs it.
    return outline ? std::optional(OutlinePoint(*outline)) : std::nullopt;
}

bool Candidates(const TDuplicateFile& a, const std::optional<std::array<float, OutlineDims>>& pointA,
                const TDuplicateFile& b, const std::optional<std::array<float, OutlineDims>>& pointB,
                const TNearCandidateRule& rule) {
    // Compares the Euclidean distance between the two outline points with OutlineRadius, then
    // requires the features to lie within FeatureRadius.
    if (!pointA || !pointB)
        return false;
    float sum = 0;
    for (int d = 0; d < OutlineDims; ++d)
        sum += ((*pointA)[size_t(d)] - (*pointB)[size_t(d)]) * ((*pointA)[size_t(d)] - (*pointB)[size_t(d)]);
    return std::sqrt(sum) <= rule.OutlineRadius && FeaturesWithin(a.Features, b.Features, rule.FeatureRadius);
}

} // namespace

TRememberedCounts RememberFirstSearch(TSamplesDatabase& db, const std::vector<size_t>& recordingOf,
                                      size_t window) {
    const std::vector<TAnalysedSample> samples = AnalysedSamples(db, FeaturesVersion);
    std::vector<TDuplicateFile> files;
    files.reserve(samples.size());
    QHash<qint64, int> filesOfSize;
    for (const TAnalysedSample& sample : samples) {
        files.push_back(DuplicateFileOf(sample));
        // Size counts decide below which files get a hash: only sizes held by two or more files.
        ++filesOfSize[sample.Size];
    }
    const std::vector<bool> compared = Representatives(files);
    std::vector<std::optional<std::array<float, OutlineDims>>> points(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        points[i] = PointOf(files[i]);

    TRememberedCounts counts;
    TDuplicateChecks::CreateIfMissing(db);
    TTransaction transaction(db);
    TDuplicateChecks checks(db);
    const TNearCandidateRule rule;
    for (size_t i = 0; i < samples.size(); ++i) {
        const TAnalysedSample& sample = samples[i];
        if (sample.Size > 0 && filesOfSize.value(sample.Size) > 1) {
            // The hash is the sample's identifier as text, so no two hashed files ever share one.
            checks.WriteHash(sample.Sample, StampOf(sample), QByteArray::number(sample.Sample.Value()));
            ++counts.Hashes;
        }
        if (!compared[i])
            continue;
        checks.WriteSearched(sample.Sample, StampOf(sample), NearCandidateRuleVersion);
        ++counts.Searched;
        // Indexed in the same order as samples; at() throws if recordingOf is shorter.
        const size_t original = recordingOf.at(i);
        // A copy is confirmed against its original only when both are marked files, written with
        // the original first.
        if (original != i && compared[original]) {
            checks.WriteVerdict(samples[original].Sample, StampOf(samples[original]), sample.Sample,
                                StampOf(sample), true, NearComparisonVersion);
            ++counts.NearPairs;
        }
        // Looks at the next window files only, capped at the end: i=5 with window=3 checks 6, 7
        // and 8. Pairs from one recording are skipped.
        for (size_t j = i + 1; j < std::min(files.size(), i + 1 + window); ++j)
            if (compared[j] && recordingOf[j] != recordingOf[i] &&
                Candidates(files[i], points[i], files[j], points[j], rule)) {
                checks.WriteVerdict(sample.Sample, StampOf(sample), samples[j].Sample, StampOf(samples[j]),
                                    false, NearComparisonVersion);
                ++counts.OtherPairs;
            }
    }
    // Every write lands together in this single commit.
    transaction.Commit();
    return counts;
}
