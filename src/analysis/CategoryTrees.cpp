#include "analysis/CategoryTrees.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

using TIndices = std::vector<size_t>;
using TNode = TCategoryTrees::TNode;

// Below this range a descriptor is the same for every sound of a part and cannot cut it.
constexpr float LeastRange = 1e-6f;

// Uniform draws from std::mt19937, whose output the standard fixes (its distributions
// differ between libraries), so that the trees are the same wherever they are grown.
class TDraws {
public:
    explicit TDraws(uint32_t seed) : FEngine(seed) {}
    double Uniform() { return double(FEngine()) / 4294967296.0; }
    size_t Below(size_t count) { return std::min(count - 1, size_t(Uniform() * double(count))); }

private:
    std::mt19937 FEngine;
};

struct TSounds {
    std::vector<std::vector<float>> Columns; // each descriptor's values, sound by sound
    std::vector<int> Category;               // index in the model's categories
    std::vector<double> Weight;
    size_t Categories = 0;
};

std::vector<double> WeightedCounts(const TSounds& sounds, const TIndices& part) {
    std::vector<double> counts(sounds.Categories, 0.0);
    for (const size_t i : part)
        counts[size_t(sounds.Category[i])] += sounds.Weight[i];
    return counts;
}

// The part's weight times its Gini impurity: how mixed its categories are.
double Impurity(const std::vector<double>& counts) {
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    double squares = 0;
    for (const double c : counts)
        squares += c * c;
    return total > 0 ? total - squares / total : 0;
}

struct TCut {
    int Feature = -1;
    float Level = 0;
    double Impurity = 0;
};

// The cut at a random level of feature, if it leaves enough sounds on each side;
// below and above are room for the categories' weights on either side.
bool TryCut(const TSounds& sounds, const TIndices& part, int feature, TDraws& draws, TCut& cut,
            std::vector<double>& below, std::vector<double>& above) {
    const std::vector<float>& values = sounds.Columns[size_t(feature)];
    float low = values[part.front()], high = low;
    for (const size_t i : part) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    if (high - low <= LeastRange)
        return false;
    cut.Feature = feature;
    cut.Level = float(low + draws.Uniform() * (high - low));
    std::fill(below.begin(), below.end(), 0.0);
    std::fill(above.begin(), above.end(), 0.0);
    int belowCount = 0;
    for (const size_t i : part) {
        const bool isBelow = values[i] < cut.Level;
        (isBelow ? below : above)[size_t(sounds.Category[i])] += sounds.Weight[i];
        belowCount += isBelow;
    }
    const int aboveCount = int(part.size()) - belowCount;
    cut.Impurity = Impurity(below) + Impurity(above);
    return belowCount >= TCategoryTrees::LeastPartSounds && aboveCount >= TCategoryTrees::LeastPartSounds;
}

// The best of the cuts at random levels of about √(descriptors) descriptors drawn at
// random (descriptors that are the same for every sound of the part do not count).
TCut BestCut(const TSounds& sounds, const TIndices& part, TDraws& draws) {
    const size_t size = sounds.Columns.size();
    const size_t wanted = std::max<size_t>(1, size_t(std::sqrt(double(size))));
    std::vector<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> below(sounds.Categories), above(sounds.Categories);
    TCut best;
    size_t tried = 0;
    for (size_t drawn = 0; drawn < size && tried < wanted; ++drawn) {
        std::swap(order[drawn], order[drawn + draws.Below(size - drawn)]);
        TCut cut;
        const bool valid = TryCut(sounds, part, order[drawn], draws, cut, below, above);
        tried += cut.Feature >= 0;
        if (valid && (best.Feature < 0 || cut.Impurity < best.Impurity))
            best = cut;
    }
    return best;
}

TNode Part(const std::vector<double>& counts) {
    TNode node;
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    for (const double c : counts)
        node.Share.push_back(total > 0 ? c / total : 0);
    return node;
}

// Grows the subtree of part into tree; returns its root's index.
int Grow(const TSounds& sounds, const TIndices& part, TDraws& draws, std::vector<TNode>& tree) {
    const std::vector<double> counts = WeightedCounts(sounds, part);
    const int index = int(tree.size());
    tree.push_back(Part(counts));
    const bool mixed = std::count_if(counts.begin(), counts.end(), [](double c) { return c > 0; }) > 1;
    if (!mixed || part.size() < size_t(2 * TCategoryTrees::LeastPartSounds))
        return index;
    const TCut cut = BestCut(sounds, part, draws);
    if (cut.Feature < 0)
        return index;
    TIndices below, above;
    for (const size_t i : part)
        (sounds.Columns[size_t(cut.Feature)][i] < cut.Level ? below : above).push_back(i);
    const int belowNode = Grow(sounds, below, draws, tree);
    const int aboveNode = Grow(sounds, above, draws, tree);
    TNode& node = tree[size_t(index)];
    node = {cut.Feature, cut.Level, belowNode, aboveNode, {}};
    return index;
}

} // namespace

TCategoryTrees TCategoryTrees::Fit(const std::vector<std::vector<float>>& features,
                                   const std::vector<TSoundCategory>& categories) {
    TCategoryTrees model;
    if (features.empty())
        return model;
    TSounds sounds;
    sounds.Columns.assign(features.front().size(), std::vector<float>(features.size()));
    for (size_t i = 0; i < features.size(); ++i)
        for (size_t d = 0; d < features[i].size(); ++d)
            sounds.Columns[d][i] = features[i][d];
    std::map<TSoundCategory, int> countOf;
    for (const TSoundCategory category : categories)
        ++countOf[category];
    for (const auto& [category, count] : countOf)
        model.FCategories.push_back(category);
    sounds.Categories = model.FCategories.size();
    for (const TSoundCategory category : categories) {
        const auto at = std::find(model.FCategories.begin(), model.FCategories.end(), category);
        sounds.Category.push_back(int(at - model.FCategories.begin()));
        sounds.Weight.push_back(double(categories.size()) / (double(sounds.Categories) * countOf[category]));
    }
    TIndices all(features.size());
    std::iota(all.begin(), all.end(), 0);
    TDraws draws(Seed);
    for (int t = 0; t < Trees; ++t) {
        model.FTrees.emplace_back();
        Grow(sounds, all, draws, model.FTrees.back());
    }
    return model;
}

TCategoryShares TCategoryTrees::Shares(const std::vector<float>& features) const {
    std::vector<double> sum(FCategories.size(), 0.0);
    for (const std::vector<TNode>& tree : FTrees) {
        const TNode* node = &tree.front();
        while (node->Feature >= 0)
            node = &tree[size_t(features[size_t(node->Feature)] < node->Level ? node->Below : node->Above)];
        for (size_t c = 0; c < sum.size(); ++c)
            sum[c] += node->Share[c];
    }
    TCategoryShares shares;
    for (size_t c = 0; c < FCategories.size(); ++c)
        shares[FCategories[c]] = sum[c] / double(FTrees.size());
    return shares;
}
