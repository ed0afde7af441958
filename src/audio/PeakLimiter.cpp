#include "audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The interpolator only estimates the true peak: the limiter aims this far below the ceiling.
constexpr double MarginDb = 0.2;
constexpr double HoldSeconds = 0.003;
constexpr double ReleaseSeconds = 0.04;

float FromDb(double db) {
    return float(std::pow(10.0, db / 20.0));
}

} // namespace

TPeakLimiter::TPeakLimiter(int sampleRate, double ceilingDb)
    : FCeiling(FromDb(ceilingDb - MarginDb)),
      FReleaseStep(float(1.0 - std::exp(-1.0 / (ReleaseSeconds * std::max(sampleRate, 1))))),
      FHold(std::max<std::size_t>(8, std::size_t(HoldSeconds * sampleRate))),
      // The peak of a frame is known Taps / 2 frames after it arrives; its gain FHold after that.
      FLookAhead(Taps / 2 + FHold) {
    // Windowed sinc at a quarter, a half and three quarters of the way from the
    // sixth sample of the history to the seventh, each phase summing to 1.
    for (int phase = 0; phase < Phases; ++phase) {
        const double t = (phase + 1) / 4.0;
        double sum = 0;
        for (int tap = 0; tap < Taps; ++tap) {
            const double x = (Taps / 2 - 1) + t - tap;
            const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 * (1 + std::cos(std::numbers::pi * x / (Taps / 2)));
            FKernel[phase][tap] = float(sinc * window);
            sum += sinc * window;
        }
        for (float& k : FKernel[phase])
            k = float(k / sum);
    }
    Reset();
}

void TPeakLimiter::Reset() {
    for (auto& channel : FHistory)
        channel.fill(0.0f);
    FHistoryAt = 0;
    FReleased = 1;
    FMinima.clear();
    FAveraged.assign(FHold, 1.0f);
    FAverageSum = double(FHold);
    FFrame = 0;
    FDelay.clear();
    FPending.clear();
    FTaken = 0;
}

void TPeakLimiter::Process(const float* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        FDelay.push_back(stereo[2 * i]);
        FDelay.push_back(stereo[2 * i + 1]);
        const float gain = Look(stereo[2 * i], stereo[2 * i + 1]);
        if (Held() > FLookAhead)
            Release(gain);
    }
}

// Silence is looked at but not kept: first up to where the oldest held frame
// would leave, then one step for each held frame.
void TPeakLimiter::Finish() {
    for (std::size_t i = Held(); i < FLookAhead; ++i)
        Look(0.0f, 0.0f);
    while (!FDelay.empty())
        Release(Look(0.0f, 0.0f));
}

void TPeakLimiter::Take(std::size_t frames) {
    FTaken += std::min(frames, Pending());
    if (FTaken * 2 == FPending.size()) {
        FPending.clear();
        FTaken = 0;
    }
}

// Looks at one more frame: the gain for the frame the look-ahead has passed.
float TPeakLimiter::Look(float left, float right) {
    FHistory[0][std::size_t(FHistoryAt)] = left;
    FHistory[1][std::size_t(FHistoryAt)] = right;
    FHistoryAt = (FHistoryAt + 1) % Taps;
    const float held = HeldMinimum(Smoothed(WantedGain(PeakOfNewest())));
    FAverageSum += double(held) - double(FAveraged.front());
    FAveraged.pop_front();
    FAveraged.push_back(held);
    ++FFrame;
    return float(FAverageSum / double(FHold));
}

// The oldest held frame goes to the pending ones at gain.
void TPeakLimiter::Release(float gain) {
    for (int channel = 0; channel < 2; ++channel) {
        FPending.push_back(FDelay.front() * gain);
        FDelay.pop_front();
    }
}

// The true peak around the frame Taps / 2 frames back: its own value and the
// three points the 4× interpolator finds between it and the next.
float TPeakLimiter::PeakOfNewest() const {
    float peak = 0;
    for (const auto& channel : FHistory) {
        const auto at = [&](int tap) { return channel[std::size_t((FHistoryAt + tap) % Taps)]; };
        peak = std::max(peak, std::fabs(at(Taps / 2 - 1)));
        for (const auto& kernel : FKernel) {
            float value = 0;
            for (int tap = 0; tap < Taps; ++tap)
                value += kernel[std::size_t(tap)] * at(tap);
            peak = std::max(peak, std::fabs(value));
        }
    }
    return peak;
}

float TPeakLimiter::WantedGain(float peak) {
    const float level = peak * FDrive;
    return level > FCeiling ? FCeiling / level : 1.0f;
}

// Down at once, back up at the release rate.
float TPeakLimiter::Smoothed(float gain) {
    FReleased = std::min(gain, FReleased + (1 - FReleased) * FReleaseStep);
    return FReleased;
}

// The least gain of the last FHold + 2 frames: held that long, its average over
// FHold frames reaches it at the peak and on the frames either side.
float TPeakLimiter::HeldMinimum(float gain) {
    while (!FMinima.empty() && FMinima.back().second >= gain)
        FMinima.pop_back();
    FMinima.emplace_back(FFrame, gain);
    while (FMinima.front().first + FHold + 2 <= FFrame)
        FMinima.pop_front();
    return FMinima.front().second;
}
