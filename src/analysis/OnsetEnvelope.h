#pragma once

#include "analysis/SpectralFrames.h"

#include <vector>

// How strongly new sound starts in each spectral frame, from the flux of the
// whole band and of the low band (kicks and snares carry the beat there), each
// scaled to a peak of 1.
inline constexpr float StrongOnset = 0.3f; // of the strongest onset

struct TOnsetEnvelope {
    double FrameRate = 0;
    std::vector<float> Strength;

    // Strength at a fractional frame, linearly interpolated; 0 outside.
    float At(double frame) const;
    // The highest strength within radius frames of frame.
    float PeakNear(double frame, int radius) const;
    // Frames where a clear onset peaks: local maxima well above their surroundings.
    std::vector<int> Onsets() const;
    // How many onsets reach StrongOnset: the hits of a pattern, not the ripples of a decay.
    int StrongOnsetCount() const;
};

TOnsetEnvelope MakeOnsetEnvelope(const TSpectralFrames& frames);
