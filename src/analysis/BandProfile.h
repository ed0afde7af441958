#pragma once

#include "analysis/SpectralFrames.h"

#include <array>

// Octave-wide bands from 90 Hz to the top of the analysed spectrum (11 kHz), with
// everything below in the first: finer than the frame shapes' four bands where drums
// differ most, the bodies of toms and snares, the ring of cowbells and crashes, the
// sizzle of hats.
inline constexpr int ProfileBands = 8;

// The log10 share of each band in the summed power of the early frames first…last − 1
// (clipped to the frames kept); shares are floored at 10⁻⁵ so that an empty band has a
// defined value. All bands at the floor when nothing sounds.
std::array<double, ProfileBands> LogBandProfile(const TSpectralFrames& frames, int first, int last);
