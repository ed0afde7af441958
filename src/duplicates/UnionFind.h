/*
 * Each index starts as a set of its own. Merge hangs the smaller set's root under the larger
 * one's, and Find follows parents up to the root, so a root is the only index that is its own
 * parent.
 */
#pragma once

#include <numeric>
#include <vector>

// Sets of indices merged pair by pair (path halving, union by size).
class TUnionFind {
public:
    explicit TUnionFind(size_t count) : FParent(count), FSize(count, 1) {
        std::iota(FParent.begin(), FParent.end(), size_t(0));
    }

    size_t Find(size_t index) {
        while (FParent[index] != index) {
            // Path halving points each index visited at its grandparent, which shortens later
            // searches.
            FParent[index] = FParent[FParent[index]];
            index = FParent[index];
        }
        return index;
    }

    void Merge(size_t a, size_t b) {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return;
        if (FSize[a] < FSize[b])
            std::swap(a, b);
        FParent[b] = a;
        // A size is kept up to date only at roots; it is stale under any other index.
        FSize[a] += FSize[b];
    }

    bool Together(size_t a, size_t b) { return Find(a) == Find(b); }

private:
    std::vector<size_t> FParent;
    std::vector<size_t> FSize;
};
