#include "duplicates/NearCandidates.h"

#include "duplicates/ClosePairs.h"
#include "duplicates/SoundOutline.h"

#include <algorithm>

std::vector<std::pair<size_t, size_t>> NearCandidatePairs(const std::vector<TDuplicateFile>& files,
                                                          const std::vector<size_t>& candidates,
                                                          float radius) {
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
    std::vector<std::pair<size_t, size_t>> pairs;
    for (const auto& [i, j] : ClosePairs(points, radius))
        pairs.emplace_back(std::min(fileOf[i], fileOf[j]), std::max(fileOf[i], fileOf[j]));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
