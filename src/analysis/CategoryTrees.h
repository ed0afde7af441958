#pragma once

#include "analysis/CategoryShares.h"

#include <cstdint>
#include <vector>

// An ensemble of extremely randomised trees over standardised descriptors. Each tree
// parts the sounds again and again: of a few descriptors drawn at random, each cut at a
// level drawn at random within the sounds' range, it keeps the cut that parts the
// categories best, until a part holds one category or too few sounds to cut. Where the
// discriminant has one direction per difference, the trees can tell a drum machine's
// hi-hat (high and tonal) from an acoustic one (high and noisy) and from a cowbell
// (tonal and lower). Every category counts alike, however many sounds it has; the
// draws come from a fixed seed, so the same sounds give the same trees at every start.
class TCategoryTrees {
public:
    // From sounds' standardised descriptors and their categories (as many of each).
    static TCategoryTrees Fit(const std::vector<std::vector<float>>& features,
                              const std::vector<TSoundCategory>& categories);

    // The mean over the trees of the categories' weighted shares in the part the sound
    // falls in; empty for a model fitted to nothing.
    TCategoryShares Shares(const std::vector<float>& features) const;

    static constexpr int Trees = 300;
    // A cut leaving fewer sounds than this on a side is not made.
    static constexpr int LeastPartSounds = 2;
    static constexpr uint32_t Seed = 1;

    // One cut (Feature ≥ 0) or one part (Feature < 0), in a tree's flat list.
    struct TNode {
        int Feature = -1;
        float Level = 0;
        int Below = 0, Above = 0;  // the nodes of features[Feature] < Level and the rest
        std::vector<double> Share; // of each category in FCategories, for a part
    };

private:
    std::vector<TSoundCategory> FCategories;
    std::vector<std::vector<TNode>> FTrees;
};
