/*
 * Finds positions in a TAnalysedSample list by sample identifier, through a rank. The rank is the
 * position itself when the list is already in identifier order, and an index into FOrder
 * otherwise.
 */
#include "db/SamplePositions.h"

#include <algorithm>
#include <numeric>

namespace {

bool ById(const TAnalysedSample& a, const TAnalysedSample& b) {
    return a.Sample.Value() < b.Sample.Value();
}

} // namespace

TSamplePositions::TSamplePositions(const std::vector<TAnalysedSample>& samples) : FSamples(samples) {
    // A sorted list needs no FOrder, so PositionAt returns the rank unchanged.
    if (std::is_sorted(samples.begin(), samples.end(), ById))
        return;
    FOrder.resize(samples.size());
    std::iota(FOrder.begin(), FOrder.end(), size_t(0));
    std::sort(FOrder.begin(), FOrder.end(), [&](size_t a, size_t b) { return ById(samples[a], samples[b]); });
}

std::optional<size_t> TSamplePositions::Find(qint64 id) const {
    size_t low = 0, high = FSamples.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (IdAt(middle) < id)
            low = middle + 1;
        else
            high = middle;
    }
    // low is the first rank whose identifier is not below id.
    return low < FSamples.size() && IdAt(low) == id ? std::optional(PositionAt(low)) : std::nullopt;
}

std::optional<size_t> TSamplePositions::FindNext(qint64 id) {
    // FNext never moves back, so an identifier below one already asked for is not found.
    while (FNext < FSamples.size() && IdAt(FNext) < id)
        ++FNext;
    return FNext < FSamples.size() && IdAt(FNext) == id ? std::optional(PositionAt(FNext)) : std::nullopt;
}
