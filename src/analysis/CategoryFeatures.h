#pragma once

#include "analysis/NotePitch.h"
#include "analysis/SpectralFrames.h"

#include <vector>

// How many descriptors a sound gets: envelope times, spectral shape early and
// late, band energies, zero crossings, pitch salience and MFCC statistics.
inline constexpr int CategoryFeatureCount = 40;

// How much each standardised descriptor counts in the distance between sounds.
// The spreads of the MFCCs over time vary most between recordings of one drum,
// so they count less (chosen by kit-grouped cross-validation of the training kits).
float CategoryFeatureWeight(int index);

// The raw (not yet standardised) descriptors of a one-shot, from its spectra, its
// mono mix at AnalysisRate and its pitch. Times are measured from the sound's own
// start, so leading silence changes nothing.
std::vector<float> CategoryFeatures(const TSpectralFrames& frames, const std::vector<float>& mono,
                                    const TNotePitch& pitch);
