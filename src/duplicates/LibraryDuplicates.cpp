/*
 * Feeds a library's analysed samples to the duplicate finder and keeps what a search learns
 * between runs. While FindLibraryDuplicates turns each sample into a TDuplicateFile,
 * TRememberedChecks loads stored hashes, verdicts and searched marks on another thread. The
 * sources given to FindDuplicates then read from or note into those checks, and decode files only
 * when asked. After the finder returns, Store writes every new hash, verdict and searched mark in
 * one transaction. SimilarIndexOf builds the feature index for finding similar samples.
 */
#include "duplicates/LibraryDuplicates.h"

#include "analysis/AnalysisBytes.h"
#include "analysis/CategoryFeatures.h"
#include "core/Exception.h"
#include "core/ReleaseInBackground.h"
#include "db/DuplicateChecks.h"
#include "db/Transaction.h"
#include "duplicates/FileExamination.h"
#include "duplicates/SearchPool.h"

#include <QHash>
#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <tuple>

namespace {

std::vector<float> FeaturesOf(const TAnalysedSample& sample) {
    try {
        return FeaturesFromBytes(sample.Features);
    } catch (const Exception&) {
        return {}; // a damaged record compares with nothing
    }
}

TFileStamp StampOf(const TAnalysedSample& sample) {
    // Each remembered hash, verdict and searched mark is written with this stamp of size and
    // modification day.
    return {sample.Size, sample.ModifiedDay};
}

// The checks a library remembers from earlier searches, and those this one adds.
class TRememberedChecks {
public:
    // Without a connection every store stays empty: each hash is read from its file, no verdict is
    // known and no file counts as searched.
    TRememberedChecks(const std::vector<TAnalysedSample>& samples, TSqliteConnection* connection)
        : FSamples(samples), FConnection(connection) {
        if (!FConnection)
            return;
        TDuplicateChecks checks(*FConnection);
        // The hashes and searched marks are read by position in samples, as Hash and Searched
        // index them.
        FHashes = checks.CurrentHashes(samples);
        FSearched = checks.CurrentSearched(samples, NearCandidateRuleVersion);
        for (const TKnownVerdict& verdict : checks.CurrentVerdicts(samples, NearComparisonVersion)) {
            FVerdicts.insert(Key(verdict.First, verdict.Second), verdict.Near);
            if (verdict.Near)
                FNearPairs.emplace_back(verdict.First, verdict.Second);
        }
    }

    template <typename Read> QByteArray Hash(size_t index, Read read) {
        // A remembered hash wins. Otherwise read runs, and only a non-empty result is queued for
        // Store, so an empty one is read again by the next search.
        if (index < FHashes.size() && !FHashes[index].isEmpty())
            return FHashes[index];
        const QByteArray hash = read();
        if (!hash.isEmpty())
            FNewHashes.push_back({index, hash});
        return hash;
    }

    std::optional<bool> Verdict(size_t a, size_t b) const {
        // Key folds the pair so that either order finds one entry: Key(7, 3) and Key(3, 7) are
        // both 3 << 32 | 7.
        const auto known = FVerdicts.constFind(Key(a, b));
        return known == FVerdicts.cend() ? std::nullopt : std::optional<bool>(*known);
    }

    void NoteVerdict(size_t a, size_t b, bool near) { FNewVerdicts.push_back({a, b, near}); }

    bool Searched(size_t index) const { return index < FSearched.size() && FSearched[index]; }
    void NoteSearched(size_t index) { FNewSearched.push_back(index); }

    // The remembered pairs of one recording among the samples searched.
    const std::vector<std::pair<size_t, size_t>>& NearPairs() const { return FNearPairs; }

    // Keeps what was learnt; a library that cannot be written (read-only, locked) keeps nothing.
    void Store() {
        // With nothing new, no table is created and no transaction is opened.
        if (!FConnection || (FNewHashes.empty() && FNewVerdicts.empty() && FNewSearched.empty()))
            return;
        try {
            // The table is created before the transaction opens, for a library that has none yet.
            TDuplicateChecks::CreateIfMissing(*FConnection);
            TTransaction transaction(*FConnection);
            TDuplicateChecks checks(*FConnection);
            for (const auto& [index, hash] : FNewHashes)
                checks.WriteHash(FSamples[index].Sample, StampOf(FSamples[index]), hash);
            for (const auto& [a, b, near] : FNewVerdicts)
                checks.WriteVerdict(FSamples[a].Sample, StampOf(FSamples[a]), FSamples[b].Sample,
                                    StampOf(FSamples[b]), near, NearComparisonVersion);
            for (const size_t index : FNewSearched)
                checks.WriteSearched(FSamples[index].Sample, StampOf(FSamples[index]),
                                     NearCandidateRuleVersion);
            transaction.Commit();
        } catch (const Exception&) {
            // Only time is lost: the next search reads and compares these files again.
        }
    }

private:
    // The two positions in one number, either way round.
    static quint64 Key(size_t a, size_t b) { return quint64(std::min(a, b)) << 32 | quint64(std::max(a, b)); }

    // A reference to the caller's samples, so the object must not outlive them; every index in the
    // New lists points into it.
    const std::vector<TAnalysedSample>& FSamples;
    TSqliteConnection* FConnection;
    std::vector<QByteArray> FHashes; // by position; empty where none is known
    // Keyed by Key of two positions; true where the remembered comparison judged the pair near.
    QHash<quint64, bool> FVerdicts;
    // Only the remembered pairs judged near, in the order the library returned them.
    std::vector<std::pair<size_t, size_t>> FNearPairs;
    // By position; a file counts as searched only under the current NearCandidateRuleVersion.
    std::vector<bool> FSearched;
    std::vector<size_t> FNewSearched;
    std::vector<std::pair<size_t, QByteArray>> FNewHashes;
    std::vector<std::tuple<size_t, size_t, bool>> FNewVerdicts;
};

} // namespace

TDuplicateFile DuplicateFileOf(const TAnalysedSample& sample) {
    TDuplicateFile file;
    file.Path = sample.Path;
    file.Size = sample.Size;
    file.ModifiedDay = sample.ModifiedDay;
    file.SampleRate = sample.SampleRate;
    file.Channels = sample.Channels;
    file.BitsPerSample = sample.BitsPerSample;
    // DurationMs 1500 gives 1.5 seconds.
    file.Seconds = sample.DurationMs / 1000.0;
    file.Lossy = IsLossyExtension(sample.Extension);
    file.Annotated = sample.Annotated;
    file.AudioHash = sample.Fingerprint;
    // A damaged feature record gives an empty vector, which no feature radius can rule out.
    file.Features = FeaturesOf(sample);
    file.Thumbnail = sample.Thumbnail;
    return file;
}

std::vector<TDuplicateGroup> FindLibraryDuplicates(const std::vector<TAnalysedSample>& samples,
                                                   TSqliteConnection* remember,
                                                   const std::function<bool()>& cancelled) {
    // What earlier searches learnt is read on a thread of its own while the files
    // are made ready; the connection is used by one of them alone.
    auto remembered = std::async(std::launch::async,
                                 [&] { return std::make_unique<TRememberedChecks>(samples, remember); });
    std::vector<TDuplicateFile> files;
    files.reserve(samples.size());
    for (const TAnalysedSample& sample : samples)
        files.push_back(DuplicateFileOf(sample));
    // get waits for the loading thread and rethrows anything it threw, so a failed read reaches
    // this function's caller.
    const std::unique_ptr<TRememberedChecks> rememberedChecks = remembered.get();
    TRememberedChecks& checks = *rememberedChecks;
    TDuplicateSources sources;
    // Every source captures files and checks by reference, so they stay valid only while this call
    // runs.
    sources.HashOf = [&](size_t index) {
        return checks.Hash(index, [&] { return ContentHash(files[index].Path); });
    };
    sources.AudioOf = [&](size_t index) { return ComparableAudioOf(files[index].Path); };
    sources.SpectrumOf = [&](size_t index) { return PowerSpectrumOf(files[index].Path); };
    sources.KnownVerdict = [&](size_t a, size_t b) { return checks.Verdict(a, b); };
    sources.NoteVerdict = [&](size_t a, size_t b, bool near) { checks.NoteVerdict(a, b, near); };
    sources.Searched = [&](size_t index) { return checks.Searched(index); };
    sources.NoteSearched = [&](size_t index) { checks.NoteSearched(index); };
    sources.RememberedNearPairs = [&] { return checks.NearPairs(); };
    sources.Cancelled = cancelled;
    std::vector<TDuplicateGroup> groups = FindDuplicates(files, sources);
    ReleaseInBackground(SearchPool(), std::move(files));
    // Store runs after a cancelled search as well, keeping the hashes and verdicts learnt up to
    // the stop.
    checks.Store();
    return groups;
}

TSimilarIndex SimilarIndexOf(const std::vector<TAnalysedSample>& samples) {
    TSimilarIndex index(SimilarityFeatureCount);
    index.Reserve(samples.size());
    QHash<QString, int> categories;
    for (const TAnalysedSample& sample : samples) {
        auto category = categories.constFind(sample.Category);
        // Categories are numbered in the order they first appear: "drum", "pad", "drum" give 0, 1,
        // 0.
        if (category == categories.cend())
            category = categories.insert(sample.Category, int(categories.size()));
        index.Add(sample.Sample.Value(), FeaturesOf(sample), *category, int(sample.FolderID));
    }
    return index;
}
