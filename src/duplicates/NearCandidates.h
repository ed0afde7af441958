#pragma once

#include "duplicates/DuplicateFile.h"

#include <functional>
#include <limits>
#include <vector>

// Which pairs of sounds are compared sample by sample: both their sound outlines
// and their feature vectors must lie close.
struct TNearCandidateRule {
    // Copies on the development set lie within 0.5 of each other's outlines.
    float OutlineRadius = 0.9f;
    // Copies lie within 4.5 of each other's feature vectors (re-encoded, resampled,
    // turned down, trimmed, mixed down), an MP3 of a kick up to 6, two different
    // sounds about 13 apart at the median. The features alone cannot tell copies:
    // a 24-bit or lossy copy's quieter tail moves its decay descriptors further than
    // two velocity layers of one drum lie apart. They spare the comparisons of
    // sounds that share an outline but little else (drum hits do, by the thousand).
    float FeatureRadius = 6.0f;

    // Outlines alone: what a search compared before the features were asked.
    static TNearCandidateRule OutlinesOnly() {
        return {TNearCandidateRule().OutlineRadius, std::numeric_limits<float>::infinity()};
    }
};

// Whether two feature vectors lie within radius. A file without one (a loop, a
// damaged record) or with one of another length cannot be ruled out by it.
bool FeaturesWithin(const std::vector<float>& a, const std::vector<float>& b, float radius);

// Hands visit the pairs among files[candidates] that the rule picks, each once (as
// indices into files), grouped by their first. Pairs of two searched files (an
// earlier search visited them) are left out, so a search repeated over an unchanged
// library visits none. visit returns false to stop; so does stopped, asked
// while the pairs are looked for (most outline neighbours are no candidates, and
// looking through them takes a while in a large library).
void ForEachNearCandidate(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& candidates,
                          const TNearCandidateRule& rule, const std::function<bool(size_t)>& searched,
                          const std::function<bool(size_t, size_t)>& visit,
                          const std::function<bool()>& stopped);
