#pragma once

#include "analysis/BandProfile.h"
#include "analysis/NotePitch.h"
#include "analysis/SpectralFrames.h"

#include <vector>

// How many descriptors a sound gets, in this order: attack and decay times (to −10,
// −20, −40, −60 dB) and the energy's temporal centroid (6); each band's decay (4);
// the spectrum's shape in four spans after the peak, with the later spans' levels
// (4 × 9 + 3); partial stability in the body and tail and the burst count (3); zero
// crossings and pitch salience (3); MFCC means and spreads (20). These are what
// "find similar" and the duplicate search compare, stored with each analysis.
inline constexpr int SimilarityFeatureCount = 6 + 4 + 4 * 9 + 3 + 3 + 3 + 20;
// The category model reads the octave bands' shares in the attack, body and tail
// (3 × 8) after them too, and the pitch of the body (1): they tell drums apart but add
// little to how alike two sounds are, and would make every stored vector longer.
inline constexpr int CategoryFeatureCount = SimilarityFeatureCount + 3 * ProfileBands + 1;
// Where the body's pitch (log2 Hz, see BodyLog2Hz) is.
inline constexpr int BodyPitchFeature = CategoryFeatureCount - 1;

// How much each standardised descriptor counts in the distance between sounds.
// The spreads of the MFCCs over time vary most between recordings of one drum,
// so they count less (chosen by kit-grouped cross-validation of the training kits).
float CategoryFeatureWeight(int index);

// The raw (not yet standardised) descriptors of a one-shot, from its spectra, its
// mono mix at AnalysisRate and its pitch. Times are measured from the sound's own
// start, so leading silence changes nothing.
std::vector<float> CategoryFeatures(const TSpectralFrames& frames, const std::vector<float>& mono,
                                    const TNotePitch& pitch);
