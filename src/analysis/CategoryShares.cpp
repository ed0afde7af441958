/*
 * Picks the category with the largest share, and blends two models' shares category by category.
 */
#include "analysis/CategoryShares.h"

TCategoryGuess MostLikely(const TCategoryShares& shares, double leastConfidence) {
    TCategoryGuess guess;
    for (const auto& [category, share] : shares)
        if (share > guess.Confidence) {
            guess.Category = category;
            guess.Confidence = share;
        }
    if (guess.Confidence < leastConfidence)
        guess.Category = TSoundCategory::Other;
    return guess;
}

TCategoryShares Blend(const TCategoryShares& a, const TCategoryShares& b, double weight) {
    TCategoryShares blended;
    for (const auto& [category, share] : a)
        blended[category] += weight * share;
    for (const auto& [category, share] : b)
        blended[category] += (1 - weight) * share;
    return blended;
}
