#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Points of one dimension count, stored row after row.
struct TPointRows {
    int Dims = 0;
    std::vector<float> Values;

    size_t Count() const { return Dims > 0 ? Values.size() / size_t(Dims) : 0; }
    const float* Row(size_t index) const { return Values.data() + index * size_t(Dims); }
};

// Hands every pair (i < j) of points no further apart than radius (Euclidean) to
// visit, by i, as a k-d tree finds them: a small radius visits a few leaves per
// point, so a million points take seconds rather than the hours of comparing every
// pair, and pairs are never held all at once. visit returns false to stop.
void ForEachClosePair(const TPointRows& points, float radius,
                      const std::function<bool(size_t, size_t)>& visit);

// The pairs within radius that hold at least one point marked in query and that
// accept takes, from each marked point in turn (its partners ascending): those of
// unmarked points among themselves are left out, as a search that remembers them
// needs. accept is asked as the tree finds a pair, before it is held anywhere;
// stopped before each marked point's search (true ends it).
void ForEachClosePairOf(
    const TPointRows& points, float radius, const std::vector<bool>& query,
    const std::function<bool(size_t, size_t)>& accept, const std::function<bool(size_t, size_t)>& visit,
    const std::function<bool()>& stopped = [] { return false; });

// The same pairs, collected.
std::vector<std::pair<size_t, size_t>> ClosePairs(const TPointRows& points, float radius);
