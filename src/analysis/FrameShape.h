#pragma once

#include "analysis/SpectralFrames.h"

#include <vector>

// The bands whose energies tell drums apart: below 150 Hz (kick), 150-800 Hz
// (toms, snare body), 800 Hz-5 kHz (snare wires, claps, cowbells), above 5 kHz
// (hats, cymbals).
inline constexpr int ShapeBands = 4;

// The shape of one early spectrum.
struct TFrameShape {
    double Power = 0; // sum of squared magnitudes
    double LogCentroid = 0;
    double LogRolloff = 0; // where 85 % of the power lies below
    double Flatness = 0;   // geometric over arithmetic mean of the power: 1 for white noise
    double LogBandwidth = 0;
    double LogCrest = 0;           // the loudest bin over the mean: high for a few strong partials
    double Bands[ShapeBands] = {}; // shares of Power
};

// The shapes of the early frames first…last − 1 (clipped to the frames kept).
std::vector<TFrameShape> FrameShapes(const TSpectralFrames& frames, int first, int last);

// The power-weighted mean shape of shapes[first…last − 1]; Power is the plain
// mean. Silent frames count for nothing; with none sounding the result is empty
// (Power 0).
TFrameShape MeanShape(const std::vector<TFrameShape>& shapes, int first, int last);
