#include "duplicates/AlignedCorrelation.h"

#include "analysis/AubioObjects.h"
#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <utility>

namespace {

// A sound starts at its first sample within 30 dB of its peak; a few milliseconds
// before that are kept for the attack's first rise.
constexpr float StartLevel = 0.0316f;
constexpr double PreRollSeconds = 0.005;
constexpr double SearchSeconds = 1.5;

size_t StartOf(const std::vector<float>& mono) {
    float peak = 0;
    for (const float x : mono)
        peak = std::max(peak, std::fabs(x));
    if (peak == 0)
        return mono.size();
    const float level = peak * StartLevel;
    const auto first = std::find_if(mono.begin(), mono.end(), [&](float x) { return std::fabs(x) >= level; });
    const size_t start = size_t(first - mono.begin());
    return start - std::min(start, size_t(PreRollSeconds * AnalysisRate));
}

using TSpectrum = std::vector<std::complex<double>>; // bins 0…n/2 of a real sequence

// A transform of a size: those short sounds need are made once on each thread, as
// making one costs more than using it on a drum hit; a long sound's is dropped
// after use, for the buffers it holds.
class TTransform {
public:
    explicit TTransform(size_t size) {
        if (size > LargestKept) {
            FMade.reset(new_aubio_fft(uint_t(size)));
            FFft = FMade.get();
            return;
        }
        thread_local std::map<size_t, TFft> kept;
        TFft& fft = kept[size];
        if (!fft)
            fft.reset(new_aubio_fft(uint_t(size)));
        FFft = fft.get();
    }
    aubio_fft_t* get() const { return FFft; }

private:
    static constexpr size_t LargestKept = size_t(1) << 17;
    TFft FMade;
    aubio_fft_t* FFft = nullptr;
};

// The spectrum of mono padded with zeros to n samples (a power of two).
TSpectrum SpectrumOf(const std::vector<float>& mono, size_t n, aubio_fft_t* fft) {
    const TFvec input(new_fvec(uint_t(n)));
    std::copy(mono.begin(), mono.end(), input->data);
    const TFvec packed(new_fvec(uint_t(n))); // re 0…n/2, then im n/2−1…1
    aubio_fft_do_complex(fft, input.get(), packed.get());
    TSpectrum spectrum(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
        spectrum[k] = {packed->data[k], k == 0 || k == n / 2 ? 0.0 : double(packed->data[n - k])};
    return spectrum;
}

// The cross-correlation of two sounds, the sum of a[i] * b[i + lag], at any lag,
// whole or fractional: both sounds are band-limited, and so is their correlation,
// so that its value between two whole lags is what a copy shifted by part of a
// sample scores (silence of an odd number of samples added at twice the rate, an
// encoder's delay). Bright sounds need it: a hi-hat shifted by half a sample
// correlates at 0.7 with itself at the nearest whole lag.
class TCrossCorrelation {
public:
    // Of the first `length` samples of each sound.
    TCrossCorrelation(const TComparableAudio& a, const TComparableAudio& b, size_t length) {
        const std::vector<float> first(a.Mono.begin(),
                                       a.Mono.begin() + std::ptrdiff_t(std::min(length, a.Mono.size())));
        const std::vector<float> second(b.Mono.begin(),
                                        b.Mono.begin() + std::ptrdiff_t(std::min(length, b.Mono.size())));
        FSize = 2;
        while (FSize < first.size() + second.size())
            FSize *= 2;
        const TTransform fft(FSize);
        const TSpectrum spectrumA = SpectrumOf(first, FSize, fft.get());
        const TSpectrum spectrumB = SpectrumOf(second, FSize, fft.get());
        FCross.resize(spectrumA.size());
        for (size_t k = 0; k < FCross.size(); ++k)
            FCross[k] = std::conj(spectrumA[k]) * spectrumB[k];
    }

    // Of the sounds themselves, or of their slopes (sample-to-sample differences,
    // whose spectrum is the sound's times 1 − e^(−iω)).
    double At(double lag, bool slopes = false) const {
        const double step = 2 * std::numbers::pi / double(FSize);
        const std::complex<double> turn = std::polar(1.0, step * lag);
        std::complex<double> phasor = 1;
        double sum = 0;
        for (size_t k = 0; k < FCross.size(); ++k, phasor *= turn) {
            const double weight = slopes ? 2 - 2 * std::cos(step * double(k)) : 1;
            const double twice = k == 0 || k == FCross.size() - 1 ? 1 : 2; // bins mirrored above n/2
            sum += twice * weight * (FCross[k] * phasor).real();
        }
        return sum / double(FSize);
    }

    // The lag within ±maxLag, in steps of 1/Steps of a sample, where the sounds
    // agree best: from one inverse transform of the spectrum padded Steps times.
    // Whole lags alone would miss the peak of a bright sound, whose correlation
    // swings from sample to sample.
    static constexpr int Steps = 4;
    double BestStep(long maxLag) const {
        // Lags from half the transform's size on wrap round to the other side.
        maxLag = std::min(maxLag, long(FSize / 2) - 1);
        const size_t padded = FSize * Steps;
        const TFvec packed(new_fvec(uint_t(padded))); // re 0…n/2, then im n/2−1…1
        for (size_t k = 0; k < FCross.size(); ++k) {
            packed->data[k] = float(FCross[k].real());
            if (k != 0)
                packed->data[padded - k] = float(FCross[k].imag());
        }
        const TFvec lags(new_fvec(uint_t(padded)));
        const TTransform fft(padded);
        aubio_fft_rdo_complex(fft.get(), packed.get(), lags.get());
        long best = 0;
        for (long step = -maxLag * Steps; step <= maxLag * Steps; ++step)
            if (lags->data[size_t(step < 0 ? long(padded) + step : step)] >
                lags->data[size_t(best < 0 ? long(padded) + best : best)])
                best = step;
        return double(best) / Steps;
    }

private:
    size_t FSize = 0;
    TSpectrum FCross;
};

// The lag near `start` where the correlation peaks, to a hundredth of a sample
// (a golden-section search: within a step of its peak it rises smoothly).
double PeakNear(const TCrossCorrelation& correlation, double start) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double low = start - 1.0 / TCrossCorrelation::Steps, high = start + 1.0 / TCrossCorrelation::Steps;
    double left = high - ratio * (high - low), right = low + ratio * (high - low);
    double atLeft = correlation.At(left), atRight = correlation.At(right);
    while (high - low > 0.01) {
        if (atLeft < atRight) {
            low = left;
            left = right;
            atLeft = atRight;
            right = low + ratio * (high - low);
            atRight = correlation.At(right);
        } else {
            high = right;
            right = left;
            atRight = atLeft;
            left = high - ratio * (high - low);
            atLeft = correlation.At(left);
        }
    }
    const double peak = (low + high) / 2;
    return correlation.At(peak) > correlation.At(start) ? peak : start;
}

// The level of each stretch of Frame samples from first on (whole stretches within
// the sound), in dB relative to the loudest of them, no lower than Floor.
constexpr size_t Frame = 256; // 12 ms
constexpr double Floor = -40;
constexpr double Sounding = -30; // the stretches compared lie this close to the loudest

std::vector<double> LevelsFrom(const std::vector<float>& mono, long first, size_t frames) {
    std::vector<double> levels(frames, 0);
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t i = 0; i < Frame; ++i) {
            const long at = first + long(frame * Frame + i);
            if (at >= 0 && size_t(at) < mono.size())
                levels[frame] += double(mono[size_t(at)]) * double(mono[size_t(at)]);
        }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    for (double& level : levels)
        level = loudest > 0 && level > 0 ? std::max(Floor, 10 * std::log10(level / loudest)) : Floor;
    return levels;
}

// Long sounds are compared sample by sample at the whole lag nearest the one their
// first stretches agree best at: transforms of both whole would hold hundreds of
// megabytes (this many samples of the two together, 48 s each, take 130 MB).
constexpr size_t LongestTransformed = size_t(1) << 21;

// The sums of a[i] * b[i + lag] and of their slopes' products, over the whole of a.
std::pair<double, double> ProductsAt(const std::vector<float>& a, const std::vector<float>& b, long lag) {
    const long first = std::max(0L, -lag);
    const long last = std::min(long(a.size()), long(b.size()) - lag);
    double sum = 0, slopes = 0;
    for (long i = first; i < last; ++i) {
        const size_t j = size_t(i + lag);
        sum += double(a[size_t(i)]) * double(b[j]);
        const double slopeA = i > 0 ? a[size_t(i)] - a[size_t(i) - 1] : a[size_t(i)];
        const double slopeB = j > 0 ? b[j] - b[j - 1] : b[j];
        slopes += slopeA * slopeB;
    }
    return {sum, slopes};
}

double EnvelopeDeviation(const std::vector<float>& a, const std::vector<float>& b, long lag) {
    const size_t frames =
        std::max(a.size(), b.size() - std::min(b.size(), size_t(std::max(0L, lag)))) / Frame + 1;
    const std::vector<double> levelsA = LevelsFrom(a, 0, frames), levelsB = LevelsFrom(b, lag, frames);
    double sum = 0;
    int counted = 0;
    for (size_t frame = 0; frame < frames; ++frame)
        if (levelsA[frame] >= Sounding && levelsB[frame] >= Sounding) {
            sum += (levelsA[frame] - levelsB[frame]) * (levelsA[frame] - levelsB[frame]);
            ++counted;
        }
    return counted > 0 ? std::sqrt(sum / counted) : 0;
}

} // namespace

TComparableAudio ComparableAudio(const TDecodedSample& sample) {
    std::vector<float> mono = ResampleMono(sample.Mono(), sample.SampleRate);
    TComparableAudio audio;
    audio.Mono.assign(mono.begin() + std::ptrdiff_t(StartOf(mono)), mono.end());
    float previous = 0;
    for (const float x : audio.Mono) {
        audio.Energy += double(x) * double(x);
        audio.SlopeEnergy += double(x - previous) * double(x - previous);
        previous = x;
    }
    // and the step back to silence after it, as the slopes' correlation counts it
    audio.SlopeEnergy += double(previous) * double(previous);
    return audio;
}

TAlignment AlignSounds(const TComparableAudio& a, const TComparableAudio& b) {
    if (a.Energy <= 0 || b.Energy <= 0 || a.SlopeEnergy <= 0 || b.SlopeEnergy <= 0)
        return {};
    const long maxLag = long(MaxAlignSeconds * AnalysisRate);
    const size_t whole = std::max(a.Mono.size(), b.Mono.size());
    // The offset is looked for over the first stretch of both sounds only: a long
    // loop's whole length would cost a transform Steps times its size.
    const size_t span = size_t(SearchSeconds * AnalysisRate);
    if (a.Mono.size() + b.Mono.size() > LongestTransformed) {
        const TCrossCorrelation opening(a, b, span);
        const long lag = std::lround(PeakNear(opening, opening.BestStep(maxLag)));
        const auto [sum, slopes] = ProductsAt(a.Mono, b.Mono, lag);
        return {sum / std::sqrt(a.Energy * b.Energy), slopes / std::sqrt(a.SlopeEnergy * b.SlopeEnergy),
                EnvelopeDeviation(a.Mono, b.Mono, lag)};
    }
    const TCrossCorrelation correlation(a, b, whole);
    const double rough =
        span < whole ? TCrossCorrelation(a, b, span).BestStep(maxLag) : correlation.BestStep(maxLag);
    const double lag = PeakNear(correlation, rough);
    return {correlation.At(lag) / std::sqrt(a.Energy * b.Energy),
            correlation.At(lag, true) / std::sqrt(a.SlopeEnergy * b.SlopeEnergy),
            EnvelopeDeviation(a.Mono, b.Mono, std::lround(lag))};
}
