#pragma once

#include "analysis/DecodedSample.h"

#include <vector>

// A sound as the near-duplicate check compares it: its mono mix at the analysers'
// rate from a little before its first clearly audible sample, so that silence
// added or trimmed in front, a resampling or an encoder's delay changes little.
struct TComparableAudio {
    std::vector<float> Mono;
    std::vector<float> Slope; // Mono's differences from sample to sample: its treble stressed
    double Energy = 0;        // the sum of the squares of Mono
    double SlopeEnergy = 0;
};

TComparableAudio ComparableAudio(const TDecodedSample& sample);

// How alike two sounds are where they line up best.
struct TAlignment {
    // The normalised cross-correlation (−1…1) at the offset of their starts, within
    // ±MaxAlignSeconds, where they agree best. Each sound's whole energy is in the
    // denominator, so a sound that only contains the other (a loop and the longer
    // take it was cut from) scores low, and a level change scores as nothing.
    double Correlation = 0;
    // The same of their slopes at that offset. Two velocity layers of one kick share
    // their low body and correlate almost as well as copies; their attacks differ,
    // which the slopes tell.
    double SlopeCorrelation = 0;
};

// Silence scores 0.
TAlignment AlignSounds(const TComparableAudio& a, const TComparableAudio& b);

inline constexpr double MaxAlignSeconds = 0.02;
