#pragma once

#include "analysis/CategoryShares.h"

#include <vector>

// A regularised linear discriminant over standardised descriptors: the few directions
// along which the categories' means lie far apart for how much sounds of one category
// spread (and one kit's recordings differ from another's), and each category's centre
// along them. A sound is likelier the nearer it lies to a centre. It generalises to
// unseen kits better than the nearest recorded sounds do: those are often another kit's
// near-copies of one drum, while a centre is learnt from every kit's.
class TCategoryDiscriminant {
public:
    // From sounds' standardised descriptors and their categories (as many of each).
    static TCategoryDiscriminant Fit(const std::vector<std::vector<float>>& features,
                                     const std::vector<TSoundCategory>& categories);

    // Each category's likelihood (with a spread of 1 along every direction) over all of
    // theirs; empty for a model fitted to nothing.
    TCategoryShares Shares(const std::vector<float>& features) const;

    // How many directions are kept, and how far the spread within categories is drawn
    // towards the same in every direction (chosen by kit-grouped cross-validation).
    static constexpr int Directions = 6;
    static constexpr double Shrinkage = 0.2;

private:
    std::vector<double> Project(const std::vector<float>& features) const;

    std::vector<std::vector<double>> FDirections;
    std::vector<std::pair<TSoundCategory, std::vector<double>>> FCentres;
};
