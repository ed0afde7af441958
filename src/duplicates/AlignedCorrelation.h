#pragma once

#include "analysis/DecodedSample.h"

#include <vector>

// A sound as the near-duplicate check compares it: its mono mix at the analysers'
// rate from a little before its first clearly audible sample, so that silence
// added or trimmed in front, a resampling or an encoder's delay changes little.
struct TComparableAudio {
    std::vector<float> Mono;
    double Energy = 0;      // the sum of the squares of Mono
    double SlopeEnergy = 0; // of its differences from sample to sample: its treble stressed
};

TComparableAudio ComparableAudio(const TDecodedSample& sample);

// How alike two sounds are where they line up best.
struct TAlignment {
    // The normalised cross-correlation (−1…1) at the offset of their starts, within
    // ±MaxAlignSeconds and to a hundredth of a sample (to the sample for sounds of
    // over 48 s), where they agree best. Each sound's whole energy is in the
    // denominator, so a sound that only contains the other (a loop and the longer
    // take it was cut from) scores low, and a level change scores as nothing.
    double Correlation = 0;
    // The same of their slopes at that offset. Two velocity layers of one kick share
    // their low body and correlate almost as well as copies; their attacks differ,
    // which the slopes tell.
    double SlopeCorrelation = 0;
    // How far apart their levels run at that offset (dB, the root mean square over
    // 12 ms stretches where both sound within 30 dB of their loudest, each level
    // relative to its loudest). A copy keeps its envelope whatever its gain or
    // encoding; two velocity layers of one drum, alike enough to correlate like a
    // lossy copy, die away differently.
    double EnvelopeDeviation = 0;
};

// Silence scores 0.
TAlignment AlignSounds(const TComparableAudio& a, const TComparableAudio& b);

inline constexpr double MaxAlignSeconds = 0.02;
