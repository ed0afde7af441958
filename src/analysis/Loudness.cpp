#include "analysis/Loudness.h"

#include "core/Exception.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>
#include <limits>
#include <memory>

namespace {

constexpr double GatingBlockSeconds = 0.4;
constexpr double AbsoluteGateLufs = -70;

struct TMeterDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using TMeter = std::unique_ptr<ebur128_state, TMeterDeleter>;

TMeter OpenMeter(const TDecodedSample& sample, int mode) {
    TMeter meter(ebur128_init(unsigned(sample.Channels), unsigned(sample.SampleRate), mode));
    if (!meter)
        throw Exception(QStringLiteral("the loudness meter could not be started"));
    return meter;
}

void Feed(ebur128_state* meter, const TDecodedSample& sample) {
    if (ebur128_add_frames_float(meter, sample.Interleaved.data(), size_t(sample.Frames())) !=
        EBUR128_SUCCESS)
        throw Exception(QStringLiteral("the loudness meter refused the audio"));
}

double TruePeak(ebur128_state* meter, int channels) {
    double highest = 0;
    for (int channel = 0; channel < channels; ++channel) {
        double peak = 0;
        if (ebur128_true_peak(meter, unsigned(channel), &peak) == EBUR128_SUCCESS)
            highest = std::max(highest, peak);
    }
    return highest > 0 ? 20 * std::log10(highest) : -std::numeric_limits<double>::infinity();
}

// The whole sound as one gating block: libebur128 gives the loudness of its last
// block of a chosen length, so a window as long as the sound is that block.
double WholeSoundLoudness(const TDecodedSample& sample) {
    TMeter meter = OpenMeter(sample, EBUR128_MODE_M);
    const unsigned long windowMs = std::max<unsigned long>(1, std::lround(sample.Seconds() * 1000));
    // The meter keeps at least 400 ms; it answers NO_CHANGE when that already covers the sound.
    const int set = ebur128_set_max_window(meter.get(), windowMs);
    if (set != EBUR128_SUCCESS && set != EBUR128_ERROR_NO_CHANGE)
        throw Exception(QStringLiteral("the loudness meter could not measure the short sound"));
    Feed(meter.get(), sample);
    double lufs = 0;
    if (ebur128_loudness_window(meter.get(), windowMs, &lufs) != EBUR128_SUCCESS)
        throw Exception(QStringLiteral("the loudness meter could not measure the short sound"));
    return lufs > AbsoluteGateLufs ? lufs : -std::numeric_limits<double>::infinity();
}

} // namespace

TLoudness MeasureLoudness(const TDecodedSample& sample) {
    TMeter meter = OpenMeter(sample, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    Feed(meter.get(), sample);
    TLoudness loudness;
    loudness.TruePeakDb = TruePeak(meter.get(), sample.Channels);
    if (sample.Seconds() >= GatingBlockSeconds) {
        if (ebur128_loudness_global(meter.get(), &loudness.Lufs) != EBUR128_SUCCESS)
            throw Exception(QStringLiteral("the loudness meter could not measure the file"));
        return loudness;
    }
    loudness.ShortFallback = true;
    loudness.Lufs = WholeSoundLoudness(sample);
    return loudness;
}
