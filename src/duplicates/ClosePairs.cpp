/*
 * Finds pairs of points within a Euclidean radius using a k-d tree over TPointRows. Build splits
 * the index order at the median of the widest dimension (judged from a sample) until a span holds
 * at most LeafSize points. Near descends only into halves whose split plane lies within the radius
 * and tests leaf points by squared distance, stopping early on far ones. ForEachClosePairOf runs
 * one such search per queried point, filters the partners, sorts them and hands them to visit. The
 * tree keeps a reference to the points, so they must outlive it.
 */
#include "duplicates/ClosePairs.h"

#include <algorithm>
#include <numeric>

namespace {

// Spans of this many points or fewer become leaves and are scanned point by point.
constexpr size_t LeafSize = 24;

struct TNode {
    int SplitDim = -1; // -1 for a leaf
    float SplitValue = 0;
    size_t Begin = 0, End = 0; // the leaf's (or subtree's) span of the tree's order
    int Left = -1, Right = -1;
};

class TKdTree {
public:
    explicit TKdTree(const TPointRows& points) : FPoints(points), FOrder(points.Count()) {
        std::iota(FOrder.begin(), FOrder.end(), size_t(0));
        if (!FOrder.empty())
            Build(0, FOrder.size());
    }

    // Calls found(j) for every j != i within radius of point i that wanted(j) asks
    // for; the others are not measured.
    template <typename Wanted, typename Found>
    void Near(size_t i, float radius, Wanted&& wanted, Found&& found) const {
        if (!FNodes.empty())
            Visit(0, FPoints.Row(i), i, radius, radius * radius, wanted, found);
    }

private:
    int WidestDim(size_t begin, size_t end) const {
        int widest = 0;
        float widestSpan = -1;
        // Only a sample is read: 10,000 points give a step of 39, about 257 values per dimension.
        // A missed extreme only affects the tree's balance; the search stays exact.
        const size_t step = std::max<size_t>(1, (end - begin) / 256); // a sample of the points is enough
        for (int dim = 0; dim < FPoints.Dims; ++dim) {
            float low = FPoints.Row(FOrder[begin])[dim], high = low;
            for (size_t k = begin; k < end; k += step) {
                const float value = FPoints.Row(FOrder[k])[dim];
                low = std::min(low, value);
                high = std::max(high, value);
            }
            if (high - low > widestSpan) {
                widestSpan = high - low;
                widest = dim;
            }
        }
        return widest;
    }

    int Build(size_t begin, size_t end) {
        const int index = int(FNodes.size());
        // The node is appended before its children, and its fields are set afterwards through its
        // index. The recursive push_back calls may reallocate FNodes, so a reference held across
        // them would dangle.
        FNodes.push_back({-1, 0, begin, end, -1, -1});
        if (end - begin <= LeafSize)
            return index;
        const int dim = WidestDim(begin, end);
        const size_t middle = begin + (end - begin) / 2;
        // After nth_element, the left half holds values no greater than split and the right half
        // values no smaller. Values equal to split can lie on either side.
        std::nth_element(FOrder.begin() + std::ptrdiff_t(begin), FOrder.begin() + std::ptrdiff_t(middle),
                         FOrder.begin() + std::ptrdiff_t(end),
                         [&](size_t a, size_t b) { return FPoints.Row(a)[dim] < FPoints.Row(b)[dim]; });
        const float split = FPoints.Row(FOrder[middle])[dim];
        const int left = Build(begin, middle);
        const int right = Build(middle, end);
        FNodes[size_t(index)].SplitDim = dim;
        FNodes[size_t(index)].SplitValue = split;
        FNodes[size_t(index)].Left = left;
        FNodes[size_t(index)].Right = right;
        return index;
    }

    // Stops adding as soon as the partial sum is over the limit: far points are told after a few dimensions.
    bool Within(const float* a, const float* b, float limit) const {
        float sum = 0;
        for (int d = 0; d < FPoints.Dims; ++d) {
            const float diff = a[d] - b[d];
            sum += diff * diff;
            // The partial sum is checked after every eighth dimension, for example after the 8th
            // and 16th of 20. limit is the squared radius.
            if ((d & 7) == 7 && sum > limit)
                return false;
        }
        return sum <= limit;
    }

    template <typename Wanted, typename Found>
    void Visit(int nodeIndex, const float* query, size_t i, float radius, float limit, Wanted& wanted,
               Found& found) const {
        const TNode& node = FNodes[size_t(nodeIndex)];
        if (node.SplitDim < 0) {
            for (size_t k = node.Begin; k < node.End; ++k) {
                const size_t j = FOrder[k];
                if (j != i && wanted(j) && Within(query, FPoints.Row(j), limit))
                    found(j);
            }
            return;
        }
        // Both comparisons are inclusive because points equal to the split value can lie in either
        // half. When |offset| ≤ radius, both halves are searched.
        const float offset = query[node.SplitDim] - node.SplitValue;
        if (offset <= radius)
            Visit(node.Left, query, i, radius, limit, wanted, found);
        if (offset >= -radius)
            Visit(node.Right, query, i, radius, limit, wanted, found);
    }

    const TPointRows& FPoints;
    std::vector<size_t> FOrder;
    std::vector<TNode> FNodes;
};

} // namespace

void ForEachClosePairOf(const TPointRows& points, float radius, const std::vector<bool>& query,
                        const std::function<bool(size_t, size_t)>& accept,
                        const std::function<bool(size_t, size_t)>& visit,
                        const std::function<bool()>& stopped) {
    if (std::find(query.begin(), query.end(), true) == query.end())
        return; // nothing to look for: the tree is not worth building
    const TKdTree tree(points);
    std::vector<size_t> near;
    for (size_t i = 0; i < points.Count(); ++i) {
        if (!query[i])
            continue;
        // Cancellation is checked once per queried point, not once per pair.
        if (stopped())
            return;
        near.clear();
        // A pair of two queried points is handed over once, from its lower one.
        tree.Near(
            i, radius, [&](size_t j) { return !query[j] || j > i; },
            [&](size_t j) {
                if (accept(i, j))
                    near.push_back(j);
            });
        // The tree reports partners in leaf order; sorting them gives visit each point's partners
        // in ascending order.
        std::sort(near.begin(), near.end());
        for (const size_t j : near)
            if (!visit(i, j))
                return;
    }
}

void ForEachClosePair(const TPointRows& points, float radius,
                      const std::function<bool(size_t, size_t)>& visit) {
    // Every point is marked and every pair accepted, so each pair within radius is visited once as
    // (i, j) with i < j.
    ForEachClosePairOf(
        points, radius, std::vector<bool>(points.Count(), true), [](size_t, size_t) { return true; }, visit);
}

std::vector<std::pair<size_t, size_t>> ClosePairs(const TPointRows& points, float radius) {
    std::vector<std::pair<size_t, size_t>> pairs;
    ForEachClosePair(points, radius, [&](size_t i, size_t j) {
        pairs.emplace_back(i, j);
        return true;
    });
    return pairs;
}
