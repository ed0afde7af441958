#pragma once

#include "analysis/SampleAnalysis.h"

#include <map>

// How likely each category is for one sound; the shares sum to 1.
using TCategoryShares = std::map<TSoundCategory, double>;

// A category and how sure the model is of it.
struct TCategoryGuess {
    TSoundCategory Category = TSoundCategory::Other;
    double Confidence = 0;
};

// The category with the largest share and that share; Other when it is below
// leastConfidence or there are no shares.
TCategoryGuess MostLikely(const TCategoryShares& shares, double leastConfidence);

// weight × a + (1 − weight) × b.
TCategoryShares Blend(const TCategoryShares& a, const TCategoryShares& b, double weight);
