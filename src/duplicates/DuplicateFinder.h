#pragma once

#include "duplicates/AlignedCorrelation.h"
#include "duplicates/ByteDuplicates.h"
#include "duplicates/DuplicateFile.h"
#include "duplicates/KeepSuggestion.h"
#include "duplicates/NearCandidates.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How a file of a group is a copy of the closest other member.
enum class TDuplicateRelation { Byte, SameAudio, Near };

// "byte", "same-audio", "near".
QString DuplicateRelationName(TDuplicateRelation relation);

struct TDuplicateMember {
    size_t File = 0; // index into the files searched
    TDuplicateRelation Relation = TDuplicateRelation::Byte;
};

// Files that are copies of one another, the suggested keeper first, then by path.
struct TDuplicateGroup {
    std::vector<TDuplicateMember> Members;
    size_t Keep() const { return Members.front().File; }
};

// Where the search gets what the files' records do not hold.
struct TDuplicateSources {
    THashOf HashOf = [](size_t) { return QByteArray(); };
    // The decoded sound of a file; nothing when it cannot be decoded.
    std::function<std::shared_ptr<const TComparableAudio>(size_t)> AudioOf;
    // Verdicts of earlier comparisons of two files (a library remembers them); nothing when unknown.
    std::function<std::optional<bool>(size_t, size_t)> KnownVerdict = [](size_t, size_t) {
        return std::optional<bool>();
    };
    std::function<void(size_t, size_t, bool)> NoteVerdict = [](size_t, size_t, bool) {};
    // Whether an earlier search already compared a file with all its candidates,
    // and the pairs it found to be one recording: two searched files are not
    // compared again, their remembered pairs stand for it.
    std::function<bool(size_t)> Searched = [](size_t) { return false; };
    std::function<std::vector<std::pair<size_t, size_t>>()> RememberedNearPairs = [] {
        return std::vector<std::pair<size_t, size_t>>();
    };
    // Told of each file this search compared with all its candidates, each decided.
    std::function<void(size_t)> NoteSearched = [](size_t) {};
    // A file's spectrum, asked only of groups whose files differ in rate, so that a
    // copy resampled up is not kept for a rate it does not use.
    TSpectrumOf SpectrumOf = [](size_t) { return std::shared_ptr<const TPowerSpectrum>(); };
    // Asked between comparisons; true ends the search early with what it has.
    std::function<bool()> Cancelled = [] { return false; };
};

// Whether two aligned sounds are one recording. A copy changes its waveform (a
// lossy encoding: correlations down to 0.90 for a bright hi-hat's Vorbis copy, its
// slopes down to 0.91, its levels within 1.1 dB) or where its sound ends (a
// trimmed tail: levels within 1.7 dB at correlations above 0.98), not both. Two
// velocity layers of one drum can correlate at 0.97 but stay near 0.7 in their
// slopes; those of a kick alike in both drift 2.2 dB apart as they die away; two
// strokes on one glass score 0.95 in both and 1.7 dB.
bool IsOneRecording(const TAlignment& alignment);

// The way two sounds are compared (AlignSounds and IsOneRecording), as a
// library's remembered verdicts record it: a new one may find copies an earlier one
// missed, so the earlier one's verdicts of two recordings are not taken.
inline constexpr int NearComparisonVersion = 2;

// Groups of byte-identical files (only files sharing their size are hashed), of
// the same audio in another container or bit depth (equal AudioHash at the same
// rate) and of near-duplicates (the pairs the candidate rule picks, confirmed by
// the aligned correlation of the decoded sounds). Groups come in the order of
// their keepers' paths.
std::vector<TDuplicateGroup> FindDuplicates(const std::vector<TDuplicateFile>& files,
                                            const TDuplicateSources& sources,
                                            const TNearCandidateRule& rule = {});
