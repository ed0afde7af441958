#include "analysis/CategoryTrees.h"
#include "analysis/CategoryDiscriminant.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

struct TLabelled {
    std::vector<std::vector<float>> Features;
    std::vector<TSoundCategory> Categories;

    void Add(TSoundCategory category, std::vector<float> features) {
        Features.push_back(std::move(features));
        Categories.push_back(category);
    }
};

// Hats lie where both descriptors are high or both low (a machine's tonal hat, an
// acoustic noisy one), cowbells where one is high and the other low: every category's
// mean is at the centre, so no direction parts them, but cuts do.
TLabelled Crossed() {
    TLabelled sounds;
    for (const float a : {-2.0f, -1.5f, -1.0f})
        for (const float b : {1.0f, 1.5f, 2.0f}) {
            sounds.Add(TSoundCategory::HiHat, {a, -b});
            sounds.Add(TSoundCategory::HiHat, {-a, b});
            sounds.Add(TSoundCategory::Percussion, {a, b});
            sounds.Add(TSoundCategory::Percussion, {-a, -b});
        }
    return sounds;
}

TEST(CategoryTrees, TellApartWhatNoDirectionDoes) {
    const TLabelled sounds = Crossed();
    const TCategoryTrees trees = TCategoryTrees::Fit(sounds.Features, sounds.Categories);
    const TCategoryDiscriminant discriminant = TCategoryDiscriminant::Fit(sounds.Features, sounds.Categories);
    const struct {
        std::vector<float> Sound;
        TSoundCategory Category;
    } cases[] = {{{-1.8f, -1.2f}, TSoundCategory::HiHat},
                 {{1.3f, 1.7f}, TSoundCategory::HiHat},
                 {{-1.2f, 1.6f}, TSoundCategory::Percussion},
                 {{1.7f, -1.4f}, TSoundCategory::Percussion}};
    for (const auto& c : cases) {
        const TCategoryGuess guess = MostLikely(trees.Shares(c.Sound), 0.5);
        EXPECT_EQ(guess.Category, c.Category);
        EXPECT_GT(guess.Confidence, 0.8);
        // The discriminant cannot tell: its centres coincide.
        EXPECT_NEAR(discriminant.Shares(c.Sound).at(c.Category), 0.5, 0.05);
    }
}

// A category of few sounds counts as much as one of many: in its own place it wins.
TEST(CategoryTrees, EveryCategoryCountsAlike) {
    TLabelled sounds;
    for (int i = 0; i < 40; ++i)
        sounds.Add(TSoundCategory::Kick, {float(i % 8) * 0.1f, float(i % 5) * 0.1f});
    for (const float x : {2.0f, 2.1f, 2.2f, 2.3f})
        sounds.Add(TSoundCategory::Clap, {x, x});
    const TCategoryTrees trees = TCategoryTrees::Fit(sounds.Features, sounds.Categories);
    EXPECT_EQ(MostLikely(trees.Shares({2.15f, 2.15f}), 0.5).Category, TSoundCategory::Clap);
    EXPECT_EQ(MostLikely(trees.Shares({0.3f, 0.2f}), 0.5).Category, TSoundCategory::Kick);
}

// The shares sum to 1, and the same sounds grow the same trees.
TEST(CategoryTrees, SharesAreWholeAndRepeatable) {
    const TLabelled sounds = Crossed();
    const TCategoryShares first =
        TCategoryTrees::Fit(sounds.Features, sounds.Categories).Shares({0.3f, -0.2f});
    const TCategoryShares again =
        TCategoryTrees::Fit(sounds.Features, sounds.Categories).Shares({0.3f, -0.2f});
    EXPECT_EQ(first, again);
    const double total = std::accumulate(first.begin(), first.end(), 0.0,
                                         [](double sum, const auto& entry) { return sum + entry.second; });
    EXPECT_NEAR(total, 1, 1e-9);
}

TEST(CategoryTrees, AnEmptyModelSaysOther) {
    const TCategoryTrees trees = TCategoryTrees::Fit({}, {});
    EXPECT_TRUE(trees.Shares({1.0f}).empty());
    EXPECT_EQ(MostLikely(trees.Shares({1.0f}), 0.3).Category, TSoundCategory::Other);
}

// Blending weighs each side's shares; the likeliest wins only with enough of a share.
TEST(CategoryShares, BlendAndMostLikely) {
    const TCategoryShares trees = {{TSoundCategory::Kick, 0.8}, {TSoundCategory::Tom, 0.2}};
    const TCategoryShares discriminant = {{TSoundCategory::Tom, 0.9}, {TSoundCategory::Snare, 0.1}};
    const TCategoryShares blended = Blend(trees, discriminant, 0.7);
    EXPECT_NEAR(blended.at(TSoundCategory::Kick), 0.56, 1e-9);
    EXPECT_NEAR(blended.at(TSoundCategory::Tom), 0.41, 1e-9);
    EXPECT_NEAR(blended.at(TSoundCategory::Snare), 0.03, 1e-9);
    const struct {
        double Least;
        TSoundCategory Category;
    } cases[] = {{0.3, TSoundCategory::Kick}, {0.6, TSoundCategory::Other}};
    for (const auto& c : cases) {
        const TCategoryGuess guess = MostLikely(blended, c.Least);
        EXPECT_EQ(guess.Category, c.Category);
        EXPECT_NEAR(guess.Confidence, 0.56, 1e-9);
    }
}

} // namespace
