#include "analysis/LoopTempo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double SlowestBpm = 50;
constexpr double FastestBpm = 220;
constexpr double ShortestLoopSeconds = 1.0;
constexpr int FewestOnsets = 4;
constexpr double PreferredBpm = 120;
constexpr double PreferenceOctaves = 1.2; // width of the preference, in octaves
constexpr double LeastStrength = 0.1;
constexpr double OnGridShare = 0.6; // of the onsets that fall on the grid's eighth notes
constexpr int GridSlack = 2;        // frames an onset may stray from the grid (±23 ms)

const int BeatCounts[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};

struct TGridFit {
    double Phase = 0; // frame of the first beat
    double Contrast = 0;
};

double MeanAlongGrid(const TOnsetEnvelope& envelope, double phase, double period) {
    double sum = 0;
    int count = 0;
    for (double frame = phase; frame < double(envelope.Strength.size()); frame += period, ++count)
        sum += envelope.PeakNear(frame, 1);
    return count > 0 ? sum / count : 0;
}

// The beat grid's best phase, and how much stronger its beats are than the points halfway between.
TGridFit FitGrid(const TOnsetEnvelope& envelope, double period) {
    TGridFit best;
    double bestOnBeat = -1;
    for (double phase = 0; phase < period; phase += 1) {
        const double onBeat = MeanAlongGrid(envelope, phase, period);
        if (onBeat > bestOnBeat) {
            bestOnBeat = onBeat;
            best.Phase = phase;
        }
    }
    const double between = MeanAlongGrid(envelope, best.Phase + period / 2, period);
    best.Contrast = bestOnBeat - between;
    return best;
}

double TempoPreference(double bpm) {
    const double octaves = std::log2(bpm / PreferredBpm) / PreferenceOctaves;
    return std::exp(-0.5 * octaves * octaves);
}

// The share of the onsets that land on the grid's eighth notes.
double ShareOnGrid(const std::vector<int>& onsets, const TGridFit& fit, double period) {
    const double step = period / 2;
    int on = 0;
    for (const int onset : onsets) {
        const double offset = std::fmod(std::fabs(onset - fit.Phase), step);
        if (std::min(offset, step - offset) <= GridSlack)
            ++on;
    }
    return onsets.empty() ? 0 : double(on) / double(onsets.size());
}

} // namespace

TLoopTempo EstimateLoopTempo(const TOnsetEnvelope& envelope, double seconds) {
    TLoopTempo best;
    const std::vector<int> onsets = envelope.Onsets();
    if (seconds < ShortestLoopSeconds || int(onsets.size()) < FewestOnsets)
        return best;
    double bestScore = 0;
    TGridFit bestFit;
    for (const int beats : BeatCounts) {
        const double bpm = 60.0 * beats / seconds;
        if (bpm < SlowestBpm || bpm > FastestBpm)
            continue;
        const double period = envelope.FrameRate * 60.0 / bpm;
        const TGridFit fit = FitGrid(envelope, period);
        const double score = fit.Contrast * TempoPreference(bpm);
        if (score > bestScore) {
            bestScore = score;
            bestFit = fit;
            best = {true, bpm, beats, fit.Contrast};
        }
    }
    const double period = best.Bpm > 0 ? envelope.FrameRate * 60.0 / best.Bpm : 0;
    if (best.Strength < LeastStrength || ShareOnGrid(onsets, bestFit, period) < OnGridShare)
        return {};
    return best;
}
