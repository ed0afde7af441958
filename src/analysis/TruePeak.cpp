#include "analysis/TruePeak.h"

#include "analysis/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>

namespace {

// libebur128's oversampling filter: a 49-tap Hann-windowed sinc split into one
// polyphase branch per output phase (ebur128.c, interp_create).
constexpr int FilterTaps = 49;

int OversamplingFactor(int sampleRate) {
    if (sampleRate < 96000)
        return 4;
    return sampleRate < 192000 ? 2 : 1;
}

// The largest sum of absolute coefficients of any branch: no oversampled value
// can exceed the local sample peak by more than this factor.
double LargestGain(int factor) {
    if (factor == 1)
        return 1;
    std::vector<double> gain(size_t(factor), 0.0);
    for (int j = 0; j < FilterTaps; ++j) {
        const double m = j - (FilterTaps - 1) / 2.0;
        const double sinc = std::fabs(m) > 1e-9 ? std::sin(m * M_PI / factor) / (m * M_PI / factor) : 1.0;
        const double window = 0.5 * (1 - std::cos(2 * M_PI * j / (FilterTaps - 1)));
        gain[size_t(j % factor)] += std::fabs(sinc * window);
    }
    return *std::max_element(gain.begin(), gain.end());
}

float FramePeak(const float* frame, int channels) {
    float peak = 0;
    for (int channel = 0; channel < channels; ++channel)
        peak = std::max(peak, std::fabs(frame[channel]));
    return peak;
}

// The frames near any frame loud enough to matter, each stretch preceded by
// enough silence to clear the filter, so that every value that can be the
// highest is oversampled exactly as in a run over the whole file.
std::vector<float> LoudStretches(const TDecodedSample& sample, float threshold, int64_t reach) {
    const int channels = sample.Channels;
    const int64_t frames = sample.Frames();
    std::vector<float> out;
    int64_t copiedUpTo = 0; // frames before this one are in out already
    for (int64_t frame = 0; frame < frames; ++frame) {
        if (FramePeak(sample.Interleaved.data() + frame * channels, channels) < threshold)
            continue;
        const int64_t first = std::max<int64_t>(frame - reach, copiedUpTo);
        if (first > copiedUpTo || copiedUpTo == 0)
            out.insert(out.end(), size_t(reach * channels), 0.0f);
        const int64_t last = std::min(frames, frame + reach + 1);
        out.insert(out.end(), sample.Interleaved.begin() + first * channels,
                   sample.Interleaved.begin() + last * channels);
        copiedUpTo = last;
    }
    return out;
}

} // namespace

double TruePeakLevel(const TDecodedSample& sample) {
    const int channels = sample.Channels;
    float peak = 0;
    for (const float value : sample.Interleaved)
        peak = std::max(peak, std::fabs(value));
    const int factor = OversamplingFactor(sample.SampleRate);
    if (peak <= 0 || factor == 1)
        return peak;
    // A value between samples above the sample peak needs a sample above peak / gain
    // within the filter's reach; twice the reach keeps stretch edges below it too.
    const int64_t filterReach = (FilterTaps + factor - 1) / factor;
    const std::vector<float> stretches =
        LoudStretches(sample, float(peak / LargestGain(factor)), 2 * filterReach);
    const TLoudnessMeter meter = OpenLoudnessMeter(sample, EBUR128_MODE_TRUE_PEAK);
    FeedLoudnessMeter(meter.get(), stretches.data(), stretches.size() / size_t(channels));
    double highest = peak;
    for (int channel = 0; channel < channels; ++channel) {
        double level = 0;
        if (ebur128_true_peak(meter.get(), unsigned(channel), &level) == EBUR128_SUCCESS)
            highest = std::max(highest, level);
    }
    return highest;
}
