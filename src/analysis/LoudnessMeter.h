#pragma once

#include "analysis/DecodedSample.h"

#include <ebur128.h>
#include <memory>

struct TLoudnessMeterDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
// A libebur128 meter, destroyed with its owner.
using TLoudnessMeter = std::unique_ptr<ebur128_state, TLoudnessMeterDeleter>;

// A meter for sample's channels at its rate in the given EBUR128_MODE_… mode;
// raises Exception when libebur128 cannot make one.
TLoudnessMeter OpenLoudnessMeter(const TDecodedSample& sample, int mode);
// Adds interleaved frames of sample's channel count; raises Exception when refused.
void FeedLoudnessMeter(ebur128_state* meter, const float* interleaved, size_t frames);
