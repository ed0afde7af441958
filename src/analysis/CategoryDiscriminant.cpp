/*
 * Fits the discriminant in the helpers' order. It takes the category means, then the
 * within-category spread shrunk towards its mean variance, then a whitening of that spread. The
 * eigenvectors of the between-category spread in the whitened space, mapped back, are the
 * directions. Each category's mean projected onto them is its centre. Shares projects a sound the
 * same way and turns squared distances to the centres into Gaussian shares.
 */
#include "analysis/CategoryDiscriminant.h"

#include "analysis/SymmetricEigen.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Keeps the spread within categories invertible when a direction has none.
constexpr double LeastSpread = 1e-6;

using TVector = std::vector<double>;

struct TCategoryMean {
    TVector Mean;
    double Count = 0;
};

// Sums each category's descriptors and divides by its count. A category gets an entry only once a
// sound carries it, so no Count is zero. categories needs an entry for every sound.
std::map<TSoundCategory, TCategoryMean> CategoryMeans(const std::vector<std::vector<float>>& features,
                                                      const std::vector<TSoundCategory>& categories) {
    std::map<TSoundCategory, TCategoryMean> means;
    for (size_t i = 0; i < features.size(); ++i) {
        TCategoryMean& m = means[categories[i]];
        m.Mean.resize(features[i].size(), 0.0);
        for (size_t d = 0; d < features[i].size(); ++d)
            m.Mean[d] += features[i][d];
        ++m.Count;
    }
    for (auto& [category, m] : means)
        for (double& value : m.Mean)
            value /= m.Count;
    return means;
}

void AddOuterProduct(TMatrix& sum, const TVector& v, double weight) {
    for (size_t a = 0; a < v.size(); ++a)
        for (size_t b = 0; b < v.size(); ++b)
            sum[a][b] += weight * v[a] * v[b];
}

// The spread of sounds around their category's mean, each category counting alike,
// drawn by Shrinkage towards its mean variance in every direction.
TMatrix WithinSpread(const std::vector<std::vector<float>>& features,
                     const std::vector<TSoundCategory>& categories,
                     const std::map<TSoundCategory, TCategoryMean>& means, size_t size) {
    TMatrix spread(size, TVector(size, 0.0));
    for (size_t i = 0; i < features.size(); ++i) {
        const TCategoryMean& m = means.at(categories[i]);
        TVector offset(size);
        for (size_t d = 0; d < size; ++d)
            offset[d] = features[i][d] - m.Mean[d];
        // Each offset is weighted by 1/(count × categories), so every category's own covariance
        // counts alike. A category of 100 sounds weighs no more than one of 10.
        AddOuterProduct(spread, offset, 1 / (m.Count * double(means.size())));
    }
    double trace = 0;
    for (size_t d = 0; d < size; ++d)
        trace += spread[d][d];
    // The diagonal becomes (1 − Shrinkage) × spread + ridge, which keeps the trace: a trace of 40
    // over 40 descriptors gives a ridge of 0.2, and 0.8 × 40 + 40 × 0.2 = 40. Every direction gets
    // at least the ridge, even one with no spread.
    const double ridge = std::max(LeastSpread, TCategoryDiscriminant::Shrinkage * trace / double(size));
    for (size_t a = 0; a < size; ++a)
        for (size_t b = 0; b < size; ++b)
            spread[a][b] = (1 - TCategoryDiscriminant::Shrinkage) * spread[a][b] + (a == b ? ridge : 0.0);
    return spread;
}

// The spread of the categories' means around their mean.
TMatrix BetweenSpread(const std::map<TSoundCategory, TCategoryMean>& means, size_t size) {
    TVector centre(size, 0.0);
    for (const auto& [category, m] : means)
        for (size_t d = 0; d < size; ++d)
            centre[d] += m.Mean[d] / double(means.size());
    TMatrix spread(size, TVector(size, 0.0));
    for (const auto& [category, m] : means) {
        TVector offset(size);
        for (size_t d = 0; d < size; ++d)
            offset[d] = m.Mean[d] - centre[d];
        AddOuterProduct(spread, offset, 1 / double(means.size()));
    }
    return spread;
}

// Columns of the whitening transform: along them the spread within categories is 1.
TMatrix Whitening(const TMatrix& within) {
    const TEigenSystem system = SymmetricEigen(within);
    const size_t size = within.size();
    TMatrix w(size, TVector(size));
    for (size_t a = 0; a < size; ++a)
        for (size_t b = 0; b < size; ++b)
            w[a][b] = system.Vectors[b][a] / std::sqrt(std::max(system.Values[b], LeastSpread));
    return w;
}

// wᵀ · m · w.
TMatrix Transformed(const TMatrix& m, const TMatrix& w) {
    const size_t size = m.size();
    TMatrix mw(size, TVector(size, 0.0)), out(size, TVector(size, 0.0));
    // Two passes of n³ steps: first mw = m·w, then out = wᵀ·mw.
    for (size_t a = 0; a < size; ++a)
        for (size_t k = 0; k < size; ++k)
            for (size_t b = 0; b < size; ++b)
                mw[a][b] += m[a][k] * w[k][b];
    for (size_t k = 0; k < size; ++k)
        for (size_t a = 0; a < size; ++a)
            for (size_t b = 0; b < size; ++b)
                out[a][b] += w[k][a] * mw[k][b];
    return out;
}

} // namespace

TCategoryDiscriminant TCategoryDiscriminant::Fit(const std::vector<std::vector<float>>& features,
                                                 const std::vector<TSoundCategory>& categories) {
    TCategoryDiscriminant model;
    if (features.empty())
        return model;
    const size_t size = features.front().size();
    const auto means = CategoryMeans(features, categories);
    const TMatrix whitening = Whitening(WithinSpread(features, categories, means, size));
    // In the whitened space the eigenvectors of the between-category spread are the directions
    // along which the means lie apart per unit of within-category spread. That spread's rank is at
    // most the number of categories minus one.
    const TEigenSystem apart = SymmetricEigen(Transformed(BetweenSpread(means, size), whitening));
    for (size_t k = 0; k < std::min<size_t>(Directions, size); ++k) {
        TVector direction(size, 0.0);
        // Multiplying by the whitening maps each direction back to descriptor space, so Project
        // needs only a dot product with the standardised features.
        for (size_t a = 0; a < size; ++a)
            for (size_t b = 0; b < size; ++b)
                direction[a] += whitening[a][b] * apart.Vectors[k][b];
        model.FDirections.push_back(std::move(direction));
    }
    for (const auto& [category, m] : means)
        model.FCentres.emplace_back(category,
                                    model.Project(std::vector<float>(m.Mean.begin(), m.Mean.end())));
    return model;
}

std::vector<double> TCategoryDiscriminant::Project(const std::vector<float>& features) const {
    std::vector<double> out;
    for (const TVector& direction : FDirections) {
        double sum = 0;
        // Stops at the shorter length, so missing descriptors count as 0.
        for (size_t d = 0; d < direction.size() && d < features.size(); ++d)
            sum += direction[d] * features[d];
        out.push_back(sum);
    }
    return out;
}

TCategoryShares TCategoryDiscriminant::Shares(const std::vector<float>& features) const {
    TCategoryShares shares;
    if (FCentres.empty())
        return shares;
    const TVector projected = Project(features);
    std::vector<double> distances;
    for (const auto& [category, centre] : FCentres) {
        double sum = 0;
        for (size_t k = 0; k < centre.size(); ++k)
            sum += (projected[k] - centre[k]) * (projected[k] - centre[k]);
        distances.push_back(sum);
    }
    // Relative to the nearest's, so that far sounds do not vanish to zero.
    const double nearest = *std::min_element(distances.begin(), distances.end());
    double total = 0;
    for (const double distance : distances)
        total += std::exp(-(distance - nearest) / 2);
    for (size_t i = 0; i < FCentres.size(); ++i)
        shares[FCentres[i].first] = std::exp(-(distances[i] - nearest) / 2) / total;
    return shares;
}
