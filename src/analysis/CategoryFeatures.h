#pragma once

#include "analysis/NotePitch.h"
#include "analysis/SpectralFrames.h"

#include <vector>

// How many descriptors a sound gets: envelope times, spectral shape early and
// late, band energies, zero crossings, pitch salience and MFCC statistics.
inline constexpr int CategoryFeatureCount = 40;

// The raw (not yet standardised) descriptors of a one-shot, from its spectra, its
// mono mix at AnalysisRate and its pitch. Times are measured from the sound's own
// start, so leading silence changes nothing.
std::vector<float> CategoryFeatures(const TSpectralFrames& frames, const std::vector<float>& mono,
                                    const TNotePitch& pitch);
