/*
 * Wraps libebur128 meter creation and feeding so that any failure raises Exception instead of
 * returning a status.
 */
#include "analysis/LoudnessMeter.h"

#include "core/Exception.h"

TLoudnessMeter OpenLoudnessMeter(const TDecodedSample& sample, int mode) {
    // The state goes into its owner at once, so it is destroyed on every path out.
    TLoudnessMeter meter(ebur128_init(unsigned(sample.Channels), unsigned(sample.SampleRate), mode));
    if (!meter)
        throw Exception(QStringLiteral("the loudness meter could not be started"));
    return meter;
}

void FeedLoudnessMeter(ebur128_state* meter, const float* interleaved, size_t frames) {
    if (ebur128_add_frames_float(meter, interleaved, frames) != EBUR128_SUCCESS)
        throw Exception(QStringLiteral("the loudness meter refused the audio"));
}
