#include "duplicates/NearCandidates.h"

#include "duplicates/ClosePairs.h"
#include "duplicates/SoundOutline.h"

#include <algorithm>

namespace {

// The pairs of points close together, as indices into files.
void AddClosePairs(const TPointRows& points, const std::vector<size_t>& fileOf, float radius,
                   std::vector<std::pair<size_t, size_t>>& pairs) {
    for (const auto& [i, j] : ClosePairs(points, radius))
        pairs.emplace_back(std::min(fileOf[i], fileOf[j]), std::max(fileOf[i], fileOf[j]));
}

void AddFeaturePairs(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& candidates,
                     float radius, std::vector<std::pair<size_t, size_t>>& pairs) {
    std::vector<size_t> fileOf;
    TPointRows points;
    for (const size_t index : candidates) {
        const std::vector<float>& features = files[index].Features;
        if (features.empty())
            continue;
        if (points.Dims == 0)
            points.Dims = int(features.size());
        if (int(features.size()) != points.Dims)
            continue; // made by another analysis version: not comparable
        points.Values.insert(points.Values.end(), features.begin(), features.end());
        fileOf.push_back(index);
    }
    AddClosePairs(points, fileOf, radius, pairs);
}

void AddOutlinePairs(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& candidates,
                     float radius, std::vector<std::pair<size_t, size_t>>& pairs) {
    std::vector<size_t> fileOf;
    TPointRows points{OutlineDims, {}};
    for (const size_t index : candidates) {
        const std::optional<TSoundOutline> outline =
            SoundOutlineOf(files[index].Thumbnail, files[index].Seconds);
        if (!outline)
            continue;
        const auto point = OutlinePoint(*outline);
        points.Values.insert(points.Values.end(), point.begin(), point.end());
        fileOf.push_back(index);
    }
    AddClosePairs(points, fileOf, radius, pairs);
}

} // namespace

std::vector<std::pair<size_t, size_t>> NearCandidatePairs(const std::vector<TDuplicateFile>& files,
                                                          const std::vector<size_t>& candidates,
                                                          float featureRadius, float outlineRadius) {
    std::vector<std::pair<size_t, size_t>> byFeatures, byOutline;
    AddFeaturePairs(files, candidates, featureRadius, byFeatures);
    AddOutlinePairs(files, candidates, outlineRadius, byOutline);
    std::sort(byFeatures.begin(), byFeatures.end());
    std::sort(byOutline.begin(), byOutline.end());
    std::vector<std::pair<size_t, size_t>> pairs;
    for (const auto& pair : byOutline) {
        const bool bothDescribed =
            !files[pair.first].Features.empty() && !files[pair.second].Features.empty();
        if (!bothDescribed || std::binary_search(byFeatures.begin(), byFeatures.end(), pair))
            pairs.push_back(pair);
    }
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}
