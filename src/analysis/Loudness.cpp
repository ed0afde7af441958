#include "analysis/Loudness.h"

#include "analysis/LoudnessMeter.h"
#include "analysis/TruePeak.h"
#include "core/Exception.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>
#include <limits>

namespace {

constexpr double GatingBlockSeconds = 0.4;
constexpr double AbsoluteGateLufs = -70;

double TruePeakDb(const TDecodedSample& sample) {
    const double level = TruePeakLevel(sample);
    return level > 0 ? 20 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

// The whole sound as one gating block: libebur128 gives the loudness of its last
// block of a chosen length, so a window as long as the sound is that block.
double WholeSoundLoudness(const TDecodedSample& sample) {
    TLoudnessMeter meter = OpenLoudnessMeter(sample, EBUR128_MODE_M);
    const unsigned long windowMs = std::max<unsigned long>(1, std::lround(sample.Seconds() * 1000));
    // The meter keeps at least 400 ms; it answers NO_CHANGE when that already covers the sound.
    const int set = ebur128_set_max_window(meter.get(), windowMs);
    if (set != EBUR128_SUCCESS && set != EBUR128_ERROR_NO_CHANGE)
        throw Exception(QStringLiteral("the loudness meter could not measure the short sound"));
    FeedLoudnessMeter(meter.get(), sample.Interleaved.data(), size_t(sample.Frames()));
    double lufs = 0;
    if (ebur128_loudness_window(meter.get(), windowMs, &lufs) != EBUR128_SUCCESS)
        throw Exception(QStringLiteral("the loudness meter could not measure the short sound"));
    return lufs > AbsoluteGateLufs ? lufs : -std::numeric_limits<double>::infinity();
}

} // namespace

TLoudness MeasureLoudness(const TDecodedSample& sample) {
    TLoudness loudness;
    loudness.TruePeakDb = TruePeakDb(sample);
    if (sample.Seconds() >= GatingBlockSeconds) {
        // Oversampling the whole file for its true peak would take most of the
        // analysis time; TruePeakLevel oversamples only where the peak can be.
        TLoudnessMeter meter = OpenLoudnessMeter(sample, EBUR128_MODE_I);
        FeedLoudnessMeter(meter.get(), sample.Interleaved.data(), size_t(sample.Frames()));
        if (ebur128_loudness_global(meter.get(), &loudness.Lufs) != EBUR128_SUCCESS)
            throw Exception(QStringLiteral("the loudness meter could not measure the file"));
        return loudness;
    }
    loudness.ShortFallback = true;
    loudness.Lufs = WholeSoundLoudness(sample);
    return loudness;
}
