/*
 * Blends the three band colours into one tint, each weighted by its squared share, and falls back
 * to the plain colour when the balance is unknown or every share is zero.
 */
#include "preview/BandColors.h"

QColor BandTint(const TBandColors& colors, const TBandShares& shares, const QColor& plain) {
    if (!shares.Known)
        return plain;
    // Squared shares: a band at twice another's share weighs four times as much.
    const float low = shares.Low * shares.Low, mid = shares.Mid * shares.Mid,
                high = shares.High * shares.High;
    const float sum = low + mid + high;
    // The sum is zero only when every share is zero, and the blend would then divide by zero.
    if (sum <= 0)
        return plain;
    const auto blend = [&](float a, float b, float c) { return (a * low + b * mid + c * high) / sum; };
    return QColor::fromRgbF(blend(colors.Low.redF(), colors.Mid.redF(), colors.High.redF()),
                            blend(colors.Low.greenF(), colors.Mid.greenF(), colors.High.greenF()),
                            blend(colors.Low.blueF(), colors.Mid.blueF(), colors.High.blueF()));
}
