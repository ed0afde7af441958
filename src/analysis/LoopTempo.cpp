/*
 * Picks a loop's tempo from the beat counts that divide its length evenly. TCircularCorrelation
 * removes the envelope's mean and correlates it with itself, wrapping around the loop's end;
 * Periodicity averages that at one, two and four beat periods. Each candidate's score multiplies
 * this by log-Gaussian preferences for onset density and tempo, and the best candidate must still
 * reach LeastPeriodicity.
 */
#include "analysis/LoopTempo.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr double SlowestBpm = 50;
constexpr double FastestBpm = 220;
constexpr double ShortestLoopSeconds = 1.0;
constexpr int FewestStrongOnsets = 4;
constexpr double PreferredBpm = 120;
constexpr double TempoPreferenceOctaves = 1.5;
constexpr double PreferredOnsetsPerBeat = 1.8;
constexpr double DensityPreferenceOctaves = 0.5;
constexpr double LeastPeriodicity = 0.25;

// Candidate beats per loop; only those whose tempo falls within 50…220 BPM for the given length
// are scored.
const int BeatCounts[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};

// The envelope less its mean, with its circular autocorrelation at any lag.
class TCircularCorrelation {
public:
    explicit TCircularCorrelation(const std::vector<float>& strength)
        : FValues(strength.begin(), strength.end()) {
        const double mean =
            FValues.empty() ? 0 : std::accumulate(FValues.begin(), FValues.end(), 0.0) / FValues.size();
        for (double& value : FValues)
            value -= mean;
        FEnergy = std::inner_product(FValues.begin(), FValues.end(), FValues.begin(), 0.0);
    }

    // -1…1 at a fractional lag in frames, linearly interpolated.
    double At(double lag) const {
        // Interpolates between neighbouring whole lags: lag 10.25 gives 0.75 of lag 10 plus 0.25
        // of lag 11.
        const long below = long(std::floor(lag));
        const double part = lag - double(below);
        return (1 - part) * AtWhole(below) + part * AtWhole(below + 1);
    }

private:
    double AtWhole(long lag) const {
        const size_t count = FValues.size();
        if (count == 0 || FEnergy <= 0)
            return 0;
        // Lags wrap modulo the envelope length, so a lag of one whole loop compares the envelope
        // with itself and gives 1.
        const size_t shift = size_t(lag) % count;
        double sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += FValues[i] * FValues[(i + shift) % count];
        return sum / FEnergy;
    }

    std::vector<double> FValues;
    double FEnergy = 0;
};

// A Gaussian in log2 distance counted in units of octaves: a value equal to preferred scores 1,
// one that many octaves away about 0.61.
double Preference(double value, double preferred, double octaves) {
    const double distance = std::log2(value / preferred) / octaves;
    return std::exp(-0.5 * distance * distance);
}

double Periodicity(const TCircularCorrelation& correlation, double period) {
    return (correlation.At(period) + correlation.At(2 * period) + correlation.At(4 * period)) / 3;
}

} // namespace

TLoopTempo EstimateLoopTempo(const TOnsetEnvelope& envelope, double seconds) {
    const int onsets = int(envelope.Onsets().size());
    if (seconds < ShortestLoopSeconds || envelope.StrongOnsetCount() < FewestStrongOnsets)
        return {};
    const TCircularCorrelation correlation(envelope.Strength);
    const double frames = double(envelope.Strength.size());
    TLoopTempo best;
    double bestScore = 0;
    for (const int beats : BeatCounts) {
        // E.g. 8 beats in 4 seconds gives 120 BPM; 16 beats gives 240 and is skipped.
        const double bpm = 60.0 * beats / seconds;
        if (bpm < SlowestBpm || bpm > FastestBpm)
            continue;
        const double periodicity = Periodicity(correlation, frames / beats);
        // A negative periodicity zeroes the score, so such a candidate never beats the starting
        // score of 0.
        const double score =
            std::max(0.0, periodicity) *
            Preference(double(onsets) / beats, PreferredOnsetsPerBeat, DensityPreferenceOctaves) *
            Preference(bpm, PreferredBpm, TempoPreferenceOctaves);
        if (score > bestScore) {
            bestScore = score;
            best = {true, bpm, beats, periodicity};
        }
    }
    // Even the best candidate is reported as no loop when its periodicity is under 0.25.
    return best.Periodicity >= LeastPeriodicity ? best : TLoopTempo{};
}
