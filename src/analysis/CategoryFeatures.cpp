#include "analysis/CategoryFeatures.h"

#include "analysis/BodyPitch.h"
#include "analysis/FrameShape.h"
#include "analysis/HitTexture.h"
#include "analysis/MonoResampler.h"

#include <algorithm>
#include <cmath>

namespace {

// Spans of frames from the peak, in which the spectrum's shape is taken: the
// attack (46 ms), the body (to 186 ms), the tail (to 560 ms) and the ring (to 2 s).
// Closed hats and rims are gone by the tail; cymbals still ring in the last.
constexpr int SpanEdges[] = {0, 4, 16, 48, 172};
constexpr int Spans = 4;
constexpr int MfccFrames = 40;
constexpr int MfccMeans = 12;    // coefficients 1…12; 0 is only the level
constexpr int MfccSpreads = 8;   // coefficients 1…8
constexpr int ProfiledSpans = 3; // the ring is left to the spans' shapes: few sounds last that long
static_assert(BodyPitchFeature == SimilarityFeatureCount + ProfiledSpans * ProfileBands);
constexpr double LeastLogRatio = -12;
constexpr double ZeroCrossingSeconds = 0.1;
// Levels below the peak (in energy ratios) whose reaching times describe the decay:
// −10, −20, −40 and −60 dB.
constexpr double DecayLevels[] = {1e-1, 1e-2, 1e-4, 1e-6};
constexpr double BandDecayLevel = 1e-2;

double Log10Seconds(int frames, double frameRate) {
    return std::log10(std::max(1, frames) / frameRate);
}

double LogRatio(double part, double whole) {
    return part > 0 && whole > 0 ? std::max(LeastLogRatio, std::log10(part / whole)) : LeastLogRatio;
}

// The first frame at or after from whose value falls below level; the end if none does.
int FallsBelow(const std::vector<float>& energy, int from, double level) {
    for (int frame = from; frame < int(energy.size()); ++frame)
        if (energy[size_t(frame)] < level)
            return frame;
    return int(energy.size());
}

int FirstReaching(const std::vector<float>& energy, int peak, double fraction) {
    int frame = 0;
    while (frame < peak && energy[size_t(frame)] < energy[size_t(peak)] * fraction)
        ++frame;
    return frame;
}

// Where the energy's mass lies after the peak: late for a ringing cymbal.
double LogTemporalCentroid(const std::vector<float>& energy, int peak, double frameRate) {
    double sum = 0, moment = 0;
    for (size_t frame = size_t(peak); frame < energy.size(); ++frame) {
        sum += energy[frame];
        moment += energy[frame] * double(frame - size_t(peak));
    }
    return std::log10((sum > 0 ? moment / sum : 0) / frameRate + 1e-3);
}

double ZeroCrossingRate(const std::vector<float>& mono, size_t start) {
    const size_t end = std::min(mono.size(), start + size_t(ZeroCrossingSeconds * AnalysisRate));
    int crossings = 0;
    for (size_t i = start + 1; i < end; ++i)
        crossings += (mono[i - 1] < 0) != (mono[i] < 0);
    return end > start + 1 ? double(crossings) / double(end - start - 1) : 0;
}

void AddEnvelope(const std::vector<float>& energy, int start, int peak, double frameRate,
                 std::vector<float>& out) {
    out.push_back(float(Log10Seconds(peak - start + 1, frameRate)));
    for (const double level : DecayLevels)
        out.push_back(
            float(Log10Seconds(FallsBelow(energy, peak, energy[size_t(peak)] * level) - peak, frameRate)));
    out.push_back(float(LogTemporalCentroid(energy, peak, frameRate)));
}

// How long each band takes to fall 20 dB below its own loudest frame: a kick's low
// band outlasts its click, a cymbal's top band rings on.
void AddBandDecays(const std::vector<TFrameShape>& shapes, double frameRate, std::vector<float>& out) {
    for (int band = 0; band < ShapeBands; ++band) {
        std::vector<float> power;
        for (const TFrameShape& shape : shapes)
            power.push_back(float(shape.Power * shape.Bands[band]));
        const int loudest = int(std::max_element(power.begin(), power.end()) - power.begin());
        const float level = power.empty() ? 0.0f : power[size_t(loudest)] * float(BandDecayLevel);
        out.push_back(float(Log10Seconds(FallsBelow(power, loudest, level) - loudest, frameRate)));
    }
}

// The shape of each span after the peak, and its level against the attack's. A
// span with nothing sounding keeps the shape of the one before, so that a short
// sound is not described by zeros.
void AddSpans(const std::vector<TFrameShape>& shapes, std::vector<float>& out) {
    TFrameShape previous;
    double attackPower = 0;
    for (int span = 0; span < Spans; ++span) {
        TFrameShape shape = MeanShape(shapes, SpanEdges[span], SpanEdges[span + 1]);
        if (span == 0)
            attackPower = shape.Power;
        else
            out.push_back(float(LogRatio(shape.Power, attackPower)));
        if (shape.Power <= 0)
            shape = previous;
        out.push_back(float(shape.LogCentroid));
        out.push_back(float(shape.Flatness));
        out.push_back(float(shape.LogRolloff));
        out.push_back(float(shape.LogBandwidth));
        out.push_back(float(shape.LogCrest));
        for (const double band : shape.Bands)
            out.push_back(float(band));
        previous = shape;
    }
}

void AddMfccStatistics(const TSpectralFrames& frames, int first, int last, std::vector<float>& out) {
    std::array<double, MfccCoefficients> mean{}, square{};
    const auto mfcc = EarlyMfcc(frames, first, last);
    const double count = double(std::max<size_t>(1, mfcc.size()));
    for (const auto& coefficients : mfcc)
        for (int c = 0; c < MfccCoefficients; ++c) {
            const double value = coefficients[size_t(c)];
            mean[size_t(c)] += value / count;
            square[size_t(c)] += value * value / count;
        }
    for (int c = 1; c <= MfccMeans; ++c)
        out.push_back(float(mean[size_t(c)]));
    for (int c = 1; c <= MfccSpreads; ++c)
        out.push_back(float(std::sqrt(std::max(0.0, square[size_t(c)] - mean[size_t(c)] * mean[size_t(c)]))));
}

} // namespace

float CategoryFeatureWeight(int index) {
    return index >= SimilarityFeatureCount - MfccSpreads && index < SimilarityFeatureCount ? 0.3f : 1.0f;
}

std::vector<float> CategoryFeatures(const TSpectralFrames& frames, const std::vector<float>& mono,
                                    const TNotePitch& pitch) {
    std::vector<float> features;
    features.reserve(CategoryFeatureCount);
    const int early = int(frames.EarlyMagnitudes.size());
    const auto loudest = std::max_element(frames.Energy.begin(), frames.Energy.begin() + early);
    const int peak = early > 0 ? int(loudest - frames.Energy.begin()) : 0;
    const int start = early > 0 ? FirstReaching(frames.Energy, peak, 0.01) : 0;
    const std::vector<TFrameShape> shapes = FrameShapes(frames, peak, peak + SpanEdges[Spans]);

    AddEnvelope(frames.Energy, start, peak, frames.FrameRate, features);
    AddBandDecays(shapes, frames.FrameRate, features);
    AddSpans(shapes, features);
    features.push_back(float(PartialStability(frames, peak, peak + SpanEdges[2])));
    features.push_back(float(PartialStability(frames, peak + SpanEdges[2], peak + SpanEdges[3])));
    features.push_back(float(BurstCount(mono)));
    features.push_back(float(ZeroCrossingRate(mono, size_t(start) * SpectrumHop)));
    features.push_back(float(pitch.VoicedShare));
    features.push_back(float(pitch.VoicedShare > 0 ? pitch.Midi / 100 : 0));
    AddMfccStatistics(frames, peak, peak + MfccFrames, features);
    for (int span = 0; span < ProfiledSpans; ++span)
        for (const double share : LogBandProfile(frames, peak + SpanEdges[span], peak + SpanEdges[span + 1]))
            features.push_back(float(share));
    features.push_back(float(BodyLog2Hz(frames, peak + SpanEdges[1], peak + SpanEdges[2])));
    return features;
}
