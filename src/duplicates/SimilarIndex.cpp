/*
 * Holds each sound's features as a row of signed bytes, padded to RowAlignment, with its key,
 * category and folder kept at the same position in three parallel vectors. Add appends to all four
 * vectors together, so a row number indexes each of them. Find locates a key by a linear scan.
 * Nearest compares one row with every other row in a full scan and keeps the best in a bounded
 * heap. Distances are summed on the byte values and divided by ValueSteps to give them in feature
 * units again.
 */
#include "duplicates/SimilarIndex.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace {

constexpr int RowAlignment = 16;

// Scales by ValueSteps, rounds to the nearest step and clips to a signed byte: 1.3 becomes 20.8,
// then 21; 9.0 becomes 144, then 127.
int8_t Quantised(float value) {
    return int8_t(std::clamp(std::lrint(double(value) * TSimilarIndex::ValueSteps), -127L, 127L));
}

// The squared distance of two rows of `bytes` values; a plain loop the compiler
// turns into whole-register multiply-adds.
int32_t SquaredDistance(const int8_t* a, const int8_t* b, int bytes) {
    int32_t sum = 0;
    for (int i = 0; i < bytes; ++i) {
        // A difference of two bytes reaches ±254, so it is taken in 16 bits. Each square is at
        // most 64516 and is summed in 32 bits.
        const int16_t difference = int16_t(int16_t(a[i]) - int16_t(b[i]));
        sum += int32_t(difference) * difference;
    }
    return sum;
}

} // namespace

// The row length is dims rounded up to a multiple of 16: 17 dims take 32 bytes, 16 dims take 16.
TSimilarIndex::TSimilarIndex(int dims)
    : FDims(dims), FRowBytes((dims + RowAlignment - 1) / RowAlignment * RowAlignment) {}

void TSimilarIndex::Reserve(size_t count) {
    FValues.reserve(count * size_t(FRowBytes));
    FKeys.reserve(count);
    FCategories.reserve(count);
    FFolders.reserve(count);
}

bool TSimilarIndex::Add(int64_t key, const std::vector<float>& features, int category, int folder) {
    if (int(features.size()) != FDims)
        return false;
    const size_t start = FValues.size();
    // The new row is zero-filled and the transform writes only its first FDims bytes. The padding
    // is zero in every row, so it adds nothing to a distance.
    FValues.resize(start + size_t(FRowBytes), 0);
    std::transform(features.begin(), features.end(), FValues.begin() + std::ptrdiff_t(start), Quantised);
    FKeys.push_back(key);
    FCategories.push_back(category);
    FFolders.push_back(folder);
    return true;
}

// With a key added twice, the first row holding it is returned.
std::optional<size_t> TSimilarIndex::Find(int64_t key) const {
    const auto found = std::find(FKeys.begin(), FKeys.end(), key);
    return found == FKeys.end() ? std::nullopt : std::optional<size_t>(size_t(found - FKeys.begin()));
}

std::vector<TSimilarHit> TSimilarIndex::Nearest(size_t row, const TSimilarOptions& options) const {
    // A negative Count is treated as zero, which returns no hits.
    const size_t wanted = size_t(std::max(0, options.Count));
    if (row >= Count() || wanted == 0)
        return {};
    const int8_t* query = FValues.data() + row * size_t(FRowBytes);
    // The farthest of the best so far on top, to be pushed out by a nearer one.
    std::priority_queue<std::pair<int32_t, size_t>> best;
    for (size_t other = 0; other < Count(); ++other) {
        if (other == row || (options.SameCategoryOnly && FCategories[other] != FCategories[row]) ||
            (options.OtherFoldersOnly && FFolders[other] == FFolders[row]))
            continue;
        const int32_t distance =
            SquaredDistance(query, FValues.data() + other * size_t(FRowBytes), FRowBytes);
        // The heap never holds more than wanted entries. A newcomer replaces the farthest entry
        // only when it is strictly nearer, so on a tie the row met first stays.
        if (best.size() < wanted)
            best.emplace(distance, other);
        else if (distance < best.top().first) {
            best.pop();
            best.emplace(distance, other);
        }
    }
    std::vector<TSimilarHit> hits(best.size());
    // Popping yields the farthest entry first, so hits are filled from the back to come out
    // nearest first. A squared byte distance of 64 gives 8 steps, which is 0.5 in feature units.
    for (size_t k = hits.size(); k-- > 0; best.pop())
        hits[k] = {FKeys[best.top().second], float(std::sqrt(double(best.top().first))) / ValueSteps};
    return hits;
}
