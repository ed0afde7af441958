#include "duplicates/NearCandidates.h"

#include "duplicates/ClosePairs.h"
#include "duplicates/SoundOutline.h"

void ForEachNearCandidate(const std::vector<TDuplicateFile>& files, const std::vector<size_t>& candidates,
                          float radius, const std::function<bool(size_t)>& searched,
                          const std::function<bool(size_t, size_t)>& visit) {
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
        query.push_back(!searched(index));
    }
    ForEachClosePairOf(points, radius, query,
                       [&](size_t i, size_t j) { return visit(fileOf[i], fileOf[j]); });
}
