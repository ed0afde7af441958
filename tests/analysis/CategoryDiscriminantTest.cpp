#include "analysis/CategoryDiscriminant.h"
#include "analysis/SymmetricEigen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TEigenCase {
    const char* Name;
    TMatrix Matrix;
    std::vector<double> Values; // largest first
};

// Each eigenvector is of unit length and is turned by the matrix into its value's multiple.
TEST(SymmetricEigen, FindsEachValueAndItsVector) {
    const TEigenCase cases[] = {
        {"diagonal", {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, {3, 2, 1}},
        {"coupled pair", {{2, 1}, {1, 2}}, {3, 1}},
        {"negative and repeated", {{0, 2, 0}, {2, 0, 0}, {0, 0, 2}}, {2, 2, -2}},
        {"all zero", {{0, 0}, {0, 0}}, {0, 0}},
    };
    for (const TEigenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TEigenSystem system = SymmetricEigen(c.Matrix);
        ASSERT_EQ(system.Values.size(), c.Values.size());
        for (size_t i = 0; i < c.Values.size(); ++i) {
            EXPECT_NEAR(system.Values[i], c.Values[i], 1e-9);
            double length = 0;
            for (size_t row = 0; row < c.Matrix.size(); ++row) {
                double turned = 0;
                for (size_t k = 0; k < c.Matrix.size(); ++k)
                    turned += c.Matrix[row][k] * system.Vectors[i][k];
                EXPECT_NEAR(turned, c.Values[i] * system.Vectors[i][row], 1e-9);
                length += system.Vectors[i][row] * system.Vectors[i][row];
            }
            EXPECT_NEAR(length, 1, 1e-9);
        }
    }
}

// Kicks and snares lie apart in the first descriptor, and a little in the second, where
// both spread far (as recordings of one drum differ in level and room): the discriminant
// trusts the first, where the nearest category mean by plain distance would not.
TEST(CategoryDiscriminant, TrustsWhatTellsCategoriesApart) {
    std::vector<std::vector<float>> features;
    std::vector<TSoundCategory> categories;
    for (const float spread : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        const float jitter = spread > 0 ? 0.05f : -0.05f;
        features.push_back({-0.5f + jitter, 1 + spread});
        categories.push_back(TSoundCategory::Kick);
        features.push_back({0.5f - jitter, -1 + spread});
        categories.push_back(TSoundCategory::Snare);
    }
    const TCategoryDiscriminant model = TCategoryDiscriminant::Fit(features, categories);
    auto likeliest = [&](std::vector<float> sound) { return MostLikely(model.Shares(sound), 0.5).Category; };
    EXPECT_EQ(likeliest({-0.5f, 1.0f}), TSoundCategory::Kick);
    EXPECT_EQ(likeliest({0.5f, -1.0f}), TSoundCategory::Snare);
    // A distance of 1 from the snares' mean and 2 from the kicks', yet a kick.
    EXPECT_EQ(likeliest({-0.5f, -1.0f}), TSoundCategory::Kick);
    // Halfway between the two, either is as likely.
    const TCategoryShares halfway = model.Shares({0.0f, 0.0f});
    EXPECT_NEAR(halfway.at(TSoundCategory::Kick), 0.5, 1e-6);
    EXPECT_NEAR(halfway.at(TSoundCategory::Snare), 0.5, 1e-6);
}

TEST(CategoryDiscriminant, AnEmptyModelSaysOther) {
    const TCategoryDiscriminant model = TCategoryDiscriminant::Fit({}, {});
    const TCategoryGuess guess = MostLikely(model.Shares({1.0f, 2.0f}), 0.5);
    EXPECT_EQ(guess.Category, TSoundCategory::Other);
    EXPECT_EQ(guess.Confidence, 0);
}

} // namespace
