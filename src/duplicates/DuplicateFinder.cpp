/*
 * Groups files that are copies of one another, using a union-find over file indices.
 * MergeExactCopies joins files with the same bytes, or with the same audio fingerprint at the same
 * rate, and records each file's class. MergeNearCopies then picks one representative per set and
 * merges remembered pairs. Next it confirms each candidate pair by aligning the decoded sounds,
 * caching decodes and storing verdicts through sources. Finally, SetsOfSeveral extracts the sets
 * of two or more files, MakeGroup puts each set's suggested keeper first and labels every member,
 * and groups are sorted by keeper path.
 */
#include "duplicates/DuplicateFinder.h"

#include "duplicates/UnionFind.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <numeric>
#include <utility>

// Near breaks out to the final return, as does any value other than Byte or SameAudio.
QString DuplicateRelationName(TDuplicateRelation relation) {
    switch (relation) {
    case TDuplicateRelation::Byte:
        return QStringLiteral("byte");
    case TDuplicateRelation::SameAudio:
        return QStringLiteral("same-audio");
    case TDuplicateRelation::Near:
        break;
    }
    return QStringLiteral("near");
}

bool IsOneRecording(const TAlignment& alignment) {
    constexpr double LeastSlopes = 0.85, MostLevelDrift = 2.0; // dB
    constexpr double KeptLevels = 1.2, LeastWhereLevelsKept = 0.90, LeastWhereLevelsMoved = 0.97;
    // Slopes must reach 0.85 and levels must stay within 2 dB. Correlation must then reach 0.90 if
    // levels stay within 1.2 dB, otherwise 0.97. Correlation 0.93, slopes 0.91 and 1.1 dB pass;
    // the same at 1.5 dB fail.
    if (alignment.SlopeCorrelation < LeastSlopes || alignment.EnvelopeDeviation > MostLevelDrift)
        return false;
    return alignment.Correlation >=
           (alignment.EnvelopeDeviation <= KeptLevels ? LeastWhereLevelsKept : LeastWhereLevelsMoved);
}

namespace {

// The decoded sounds of the files compared last; pairs come sorted by their first
// file, so that one is decoded once for all its partners.
class TAudioCache {
public:
    explicit TAudioCache(const TDuplicateSources& sources) : FSources(sources) {}

    std::shared_ptr<const TComparableAudio> Of(size_t file) {
        // A hit does not move its entry, so entries leave in the order they were added.
        const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                        [&](const auto& entry) { return entry.first == file; });
        if (found != FEntries.end())
            return found->second;
        // A failed decode is cached as null, so it is not retried while it stays among the last 32
        // files.
        std::shared_ptr<const TComparableAudio> audio = FSources.AudioOf ? FSources.AudioOf(file) : nullptr;
        FEntries.emplace_back(file, audio);
        if (FEntries.size() > Capacity)
            FEntries.pop_front();
        return audio;
    }

private:
    static constexpr size_t Capacity = 32;
    const TDuplicateSources& FSources;
    std::deque<std::pair<size_t, std::shared_ptr<const TComparableAudio>>> FEntries;
};

// Which files are copies of which, by bytes and by decoded samples.
struct TExactClasses {
    std::vector<size_t> ByteClass;  // a file of the same bytes (itself when none)
    std::vector<size_t> AudioClass; // a file of the same audio (itself when none)
};

TExactClasses MergeExactCopies(const std::vector<TDuplicateFile>& files, const TDuplicateSources& sources,
                               TUnionFind& sets) {
    TExactClasses classes;
    classes.ByteClass.resize(files.size());
    std::iota(classes.ByteClass.begin(), classes.ByteClass.end(), size_t(0));
    classes.AudioClass = classes.ByteClass;
    for (const std::vector<size_t>& same : ByteIdenticalSets(files, sources.HashOf))
        for (const size_t file : same) {
            // Sets come sorted, so a byte class is named by its lowest index.
            classes.ByteClass[file] = same.front();
            sets.Merge(file, same.front());
        }
    // The key pairs the fingerprint with the sample rate, so equal fingerprints at different rates
    // are not joined. The first file in index order names the class.
    QHash<QPair<QByteArray, int>, size_t> firstOfAudio;
    firstOfAudio.reserve(qsizetype(files.size()));
    for (size_t file = 0; file < files.size(); ++file) {
        if (!files[file].HasAudio())
            continue;
        const QPair<QByteArray, int> audio{files[file].AudioHash, files[file].SampleRate};
        auto first = firstOfAudio.constFind(audio);
        if (first == firstOfAudio.cend())
            first = firstOfAudio.insert(audio, file);
        classes.AudioClass[file] = *first;
        sets.Merge(file, *first);
    }
    return classes;
}

// One file with audio of each set so far: comparing it stands for comparing them all.
std::vector<size_t> Representatives(const std::vector<TDuplicateFile>& files, TUnionFind& sets) {
    std::vector<size_t> representatives;
    std::vector<bool> taken(files.size(), false);
    for (size_t file = 0; file < files.size(); ++file) {
        const size_t root = sets.Find(file);
        // The representative is the first file with audio in each set, in index order. A set with
        // no audio has no representative.
        if (files[file].HasAudio() && !taken[root]) {
            taken[root] = true;
            representatives.push_back(file);
        }
    }
    return representatives;
}

// Whether a and b are one recording; nothing when one cannot be decoded (not
// remembered: the file may be readable next time).
std::optional<bool> Confirmed(size_t a, size_t b, const TDuplicateSources& sources, TAudioCache& audio) {
    // A stored verdict settles the pair without decoding either file.
    if (const std::optional<bool> known = sources.KnownVerdict(a, b))
        return *known;
    const auto first = audio.Of(a);
    const auto second = audio.Of(b);
    // Nothing is noted, so the pair is compared again in a later search.
    if (!first || !second)
        return std::nullopt;
    const TAlignment alignment = AlignSounds(*first, *second);
    const bool near = IsOneRecording(alignment);
    sources.NoteVerdict(a, b, near);
    return near;
}

void MergeNearCopies(const std::vector<TDuplicateFile>& files, const TDuplicateSources& sources,
                     const TNearCandidateRule& rule, TUnionFind& sets) {
    // Chosen before the remembered pairs join sets, so that each file not yet searched is compared.
    const std::vector<size_t> representatives = Representatives(files, sets);
    // These merges come after the representatives are chosen; otherwise a file joined only by a
    // remembered pair would not be searched for new partners.
    for (const auto& [a, b] : sources.RememberedNearPairs())
        sets.Merge(a, b);
    TAudioCache audio(sources);
    std::vector<bool> undecided(files.size(), false);
    bool finished = true;
    // Once Cancelled returns true, finished stays false, and the && short-circuit means Cancelled
    // is never asked again.
    const auto stopped = [&] {
        finished = finished && !sources.Cancelled();
        return !finished;
    };
    ForEachNearCandidate(
        files, representatives, rule, sources.Searched,
        [&](size_t a, size_t b) {
            if (stopped())
                return false;
            // A pair already in one set is skipped without decoding, whether it was joined through
            // exact copies, remembered pairs or earlier confirmations.
            if (sets.Together(a, b))
                return true;
            const std::optional<bool> near = Confirmed(a, b, sources, audio);
            // Both files of an undecodable pair are marked, so neither is reported as fully
            // searched.
            undecided[a] = undecided[a] || !near;
            undecided[b] = undecided[b] || !near;
            if (near.value_or(false))
                sets.Merge(a, b);
            return true;
        },
        stopped);
    // After a cancel, some candidates may not have been visited, so no file is noted as searched.
    if (!finished)
        return;
    // Only representatives are noted, and only those newly searched with every comparison decided.
    for (const size_t file : representatives)
        if (!sources.Searched(file) && !undecided[file])
            sources.NoteSearched(file);
}

TDuplicateRelation RelationBetween(size_t a, size_t b, const TExactClasses& classes) {
    // Byte is checked first, so a pair that is byte-identical is reported as Byte even when its
    // audio classes also match.
    if (classes.ByteClass[a] == classes.ByteClass[b])
        return TDuplicateRelation::Byte;
    if (classes.AudioClass[a] == classes.AudioClass[b])
        return TDuplicateRelation::SameAudio;
    return TDuplicateRelation::Near;
}

// The closest relation a member has to any other member of its group.
TDuplicateRelation ClosestRelation(size_t member, const std::vector<size_t>& members,
                                   const TExactClasses& classes) {
    // Enum order runs Byte < SameAudio < Near, so std::min keeps the closest relation. A member
    // joined to the others only through near copies stays Near.
    TDuplicateRelation closest = TDuplicateRelation::Near;
    for (const size_t other : members)
        if (other != member)
            closest = std::min(closest, RelationBetween(member, other, classes));
    return closest;
}

TDuplicateGroup MakeGroup(const std::vector<TDuplicateFile>& files, std::vector<size_t> members,
                          const TExactClasses& classes, const TSpectrumOf& spectrumOf) {
    // SuggestKeep weighs the files and may look up spectra through spectrumOf.
    const size_t keep = SuggestKeep(files, members, spectrumOf);
    std::sort(members.begin(), members.end(),
              [&](size_t a, size_t b) { return a == keep || (b != keep && files[a].Path < files[b].Path); });
    TDuplicateGroup group;
    for (const size_t member : members)
        group.Members.push_back({member, ClosestRelation(member, members, classes)});
    return group;
}

// The sets of more than one file, each in ascending order. Most files of a
// library are in no set, and a million sets of one would cost more than the search.
std::vector<std::vector<size_t>> SetsOfSeveral(TUnionFind& sets, size_t fileCount) {
    std::vector<size_t> rootOf(fileCount), sizeOf(fileCount, 0);
    // Each root is looked up once and cached, and every file adds one to its root's count.
    for (size_t file = 0; file < fileCount; ++file)
        ++sizeOf[rootOf[file] = sets.Find(file)];
    // slotOf maps a root to its index in several, with SIZE_MAX meaning no slot yet. Files are
    // added in index order, so each set is ascending and sets come in order of their lowest file.
    std::vector<size_t> slotOf(fileCount, SIZE_MAX);
    std::vector<std::vector<size_t>> several;
    for (size_t file = 0; file < fileCount; ++file) {
        const size_t root = rootOf[file];
        if (sizeOf[root] < 2)
            continue;
        if (slotOf[root] == SIZE_MAX) {
            slotOf[root] = several.size();
            several.emplace_back();
        }
        several[slotOf[root]].push_back(file);
    }
    return several;
}

} // namespace

std::vector<TDuplicateGroup> FindDuplicates(const std::vector<TDuplicateFile>& files,
                                            const TDuplicateSources& sources,
                                            const TNearCandidateRule& rule) {
    TUnionFind sets(files.size());
    const TExactClasses classes = MergeExactCopies(files, sources, sets);
    MergeNearCopies(files, sources, rule, sets);
    std::vector<TDuplicateGroup> groups;
    for (std::vector<size_t>& members : SetsOfSeveral(sets, files.size()))
        groups.push_back(MakeGroup(files, std::move(members), classes, sources.SpectrumOf));
    // This sort puts groups in the order of their keepers' paths.
    std::sort(groups.begin(), groups.end(), [&](const TDuplicateGroup& a, const TDuplicateGroup& b) {
        return files[a.Keep()].Path < files[b.Keep()].Path;
    });
    return groups;
}
