#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// One of the sounds nearest to another.
struct TSimilarHit {
    int64_t Key = 0;
    float Distance = 0; // Euclidean, in the features' standardised units
};

struct TSimilarOptions {
    int Count = 50;
    bool SameCategoryOnly = false;
    bool OtherFoldersOnly = false;
};

// The feature vectors of a library's sounds, held for exact nearest-neighbour
// search: each value as a signed byte in steps of 1/ValueSteps (a standardised
// feature rarely leaves ±4; beyond ±127/ValueSteps it is clipped), rows padded to a
// multiple of 16 bytes, so that a million sounds take about 80 MB and the distance
// loop runs on whole vector registers.
class TSimilarIndex {
public:
    static constexpr int ValueSteps = 16;

    explicit TSimilarIndex(int dims);

    void Reserve(size_t count);
    // Adds a sound under its key (a sample's identifier); false, adding nothing,
    // when its vector is not of the index's length.
    bool Add(int64_t key, const std::vector<float>& features, int category, int folder);

    size_t Count() const { return FKeys.size(); }
    int Dims() const { return FDims; }
    std::optional<size_t> Find(int64_t key) const;

    // The sounds nearest to the one at row, nearest first, without itself.
    std::vector<TSimilarHit> Nearest(size_t row, const TSimilarOptions& options) const;

private:
    int FDims;
    int FRowBytes;
    std::vector<int8_t> FValues;
    std::vector<int64_t> FKeys;
    std::vector<int> FCategories;
    std::vector<int> FFolders;
};
