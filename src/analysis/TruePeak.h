#pragma once

#include "analysis/DecodedSample.h"

// The highest true peak over all channels, as a linear level: the same value
// libebur128's EBUR128_MODE_TRUE_PEAK meter gives for the whole file (0 for
// digital silence), found by oversampling only the stretches that can hold it.
double TruePeakLevel(const TDecodedSample& sample);
