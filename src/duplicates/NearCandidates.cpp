/*
 * Picks the pairs of files worth a sample-by-sample comparison. Each file with a readable sound
 * outline becomes a point. ForEachClosePairOf enumerates the points within OutlineRadius, checks
 * each pair's features with FeaturesWithin and hands it on as file indices. A file whose outline
 * cannot be made never appears in a pair.
 */
#include "duplicates/NearCandidates.h"

#include "duplicates/ClosePairs.h"
#include "duplicates/SoundOutline.h"

#include <cmath>

bool FeaturesWithin(const std::vector<float>& a, const std::vector<float>& b, float radius) {
    // An infinite radius, as OutlinesOnly sets, passes every pair without reading the vectors.
    if (a.empty() || a.size() != b.size() || std::isinf(radius))
        return true;
    const float limit = radius * radius;
    float sum = 0;
    for (size_t d = 0; d < a.size(); ++d) {
        const float diff = a[d] - b[d];
        sum += diff * diff;
        // The sum only grows, so it is checked every eight values: with limit 36, a sum of 40
        // after the eighth value ends the loop early.
        if ((d & 7) == 7 && sum > limit) // far pairs are told after a few values
            return false;
    }
    return sum <= limit;
}

void ForEachNearCandidate(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& candidates,
                          const TNearCandidateRule& rule, const std::function<bool(size_t)>& searched,
                          const std::function<bool(size_t, size_t)>& visit,
                          const std::function<bool()>& stopped) {
    std::vector<size_t> fileOf; // ascending, as candidates are
    std::vector<bool> query;
    TPointRows points{OutlineDims, {}};
    for (const size_t index : candidates) {
        const std::optional<TSoundOutline> outline =
            SoundOutlineOf(files[index].Thumbnail, files[index].Seconds);
        if (!outline)
            continue;
        const auto point = OutlinePoint(*outline);
        points.Values.insert(points.Values.end(), point.begin(), point.end());
        fileOf.push_back(index);
        // fileOf, query and the point rows hold one entry per outlined file at the same position,
        // which the callbacks map back to file indices.
        query.push_back(!searched(index));
    }
    const auto featuresClose = [&](size_t i, size_t j) {
        return FeaturesWithin(files[fileOf[i]].Features, files[fileOf[j]].Features, rule.FeatureRadius);
    };
    ForEachClosePairOf(
        points, rule.OutlineRadius, query, featuresClose,
        [&](size_t i, size_t j) { return visit(fileOf[i], fileOf[j]); }, stopped);
}
