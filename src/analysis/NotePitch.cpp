/*
 * Finds the pitch of a one-shot by running aubio's YIN from just after the loudest sample until
 * the sound falls 30 dB below that peak or two seconds pass. Each judged hop adds one entry to
 * Track: the MIDI answer where YIN is confident, else 0. The median of the confident answers is
 * the note, and their interquartile range is its spread. The share of confident hops among
 * sounding ones then decides whether it is a single note. HoldsAfter reads Track later, turning a
 * spectral frame into a track index through FirstTrackFrame.
 */
#include "analysis/NotePitch.h"

#include "analysis/AubioObjects.h"
#include "analysis/MonoResampler.h"
#include "analysis/SpectralFrames.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int YinWindow = 2048; // two periods of 21 Hz: the lowest bass notes fit
constexpr int YinHop = 256;
constexpr float YinTolerance = 0.15f;
constexpr float SilenceDb = -60;
constexpr float LeastConfidence = 0.85f;
constexpr double SkipAfterPeakSeconds = 0.03; // the attack's noise has no pitch
constexpr double LongestLookSeconds = 2.0;
constexpr double SoundingBelowPeakDb = 30;
constexpr double SingleNoteVoicedShare = 0.6;
constexpr double SingleNoteSpread = 0.5;
constexpr int FewestVoicedFrames = 4;
// After an onset, YIN's window first holds only the new sound this many hops later.
constexpr int HopsPerYinWindow = YinWindow / YinHop;
constexpr int HoldCheckedHops = 4;
static_assert(YinHop == SpectrumHop, "the pitch track lines up with the spectral frames");

size_t LoudestSample(const std::vector<float>& mono) {
    const auto loudest = std::max_element(mono.begin(), mono.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    return size_t(loudest - mono.begin());
}

float FrameRms(const float* samples, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return float(std::sqrt(sum / count));
}

double Quantile(std::vector<double> values, double q) {
    // The index is q times the count, capped at the last element: with 4 values, q = 0.5 picks
    // index 2, 0.25 picks 1 and 0.75 picks 3. An empty vector would underflow, but the only caller
    // passes at least FewestVoicedFrames values.
    const size_t index = std::min(values.size() - 1, size_t(q * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(index), values.end());
    return values[index];
}

} // namespace

bool TNotePitch::HoldsAfter(int frame) const {
    // HopsPerYinWindow is added so the check starts once YIN's window has left the onset behind.
    // Example: frame 100 with FirstTrackFrame 50 checks track entries 58 to 61.
    const int first = frame + HopsPerYinWindow - FirstTrackFrame;
    if (first < 0 || first + HoldCheckedHops > int(Track.size()))
        return false;
    return std::all_of(Track.begin() + first, Track.begin() + first + HoldCheckedHops,
                       [this](float midi) { return midi > 0 && std::fabs(midi - Midi) <= SingleNoteSpread; });
}

int PitchClassOfMidi(double midi) {
    // The extra +12 keeps negative notes in range: -1 gives (-1 + 12) % 12 = 11, B.
    return int(((std::lround(midi) % 12) + 12) % 12);
}

TNotePitch EstimateNotePitch(const std::vector<float>& mono) {
    TNotePitch result;
    // Shorter than one YIN window: no note, an empty track.
    if (mono.size() < size_t(YinWindow))
        return result;
    TPitchDetector yin(new_aubio_pitch(const_cast<char*>("yinfast"), YinWindow, YinHop, AnalysisRate));
    aubio_pitch_set_unit(yin.get(), const_cast<char*>("midi"));
    aubio_pitch_set_tolerance(yin.get(), YinTolerance);
    aubio_pitch_set_silence(yin.get(), SilenceDb);
    TFvec hop(new_fvec(YinHop));
    TFvec out(new_fvec(1));

    const size_t peak = LoudestSample(mono);
    const float peakLevel = std::max(1e-9f, std::fabs(mono[peak]));
    const size_t start = peak + size_t(SkipAfterPeakSeconds * AnalysisRate);
    const size_t end = std::min(mono.size(), start + size_t(LongestLookSeconds * AnalysisRate));
    std::vector<double> voiced;
    int sounding = 0;
    // Counts up with each warm-up hop skipped below, so the first Track entry lines up with its
    // spectral frame.
    result.FirstTrackFrame = int(start / YinHop);
    for (size_t at = start; at + YinHop <= end; at += YinHop) {
        std::copy_n(mono.data() + at, YinHop, hop->data);
        aubio_pitch_do(yin.get(), hop.get(), out.get());
        // The detector's window ends at this hop: judge the loudness of the same stretch.
        const size_t windowStart = at + YinHop >= size_t(YinWindow) ? at + YinHop - YinWindow : 0;
        // The detector is still fed these hops, but its window still reaches back before start.
        // With 2048 and 256, the first 7 hops are skipped.
        if (at + YinHop < start + YinWindow) {
            ++result.FirstTrackFrame;
            continue;
        }
        // Multiplying by √2 turns the RMS into a sine's amplitude, so it compares with the peak
        // sample's level.
        const float level = FrameRms(mono.data() + windowStart, YinWindow) * float(M_SQRT2);
        if (20 * std::log10(std::max(level, 1e-9f) / peakLevel) < -SoundingBelowPeakDb)
            break;
        ++sounding;
        // Unclear hops still push 0, so Track keeps one entry per judged hop.
        const bool clear = aubio_pitch_get_confidence(yin.get()) >= LeastConfidence && out->data[0] > 0;
        result.Track.push_back(clear ? out->data[0] : 0.0f);
        if (clear)
            voiced.push_back(out->data[0]);
    }
    if (int(voiced.size()) < FewestVoicedFrames)
        return result;
    result.Midi = Quantile(voiced, 0.5);
    // sounding counts every judged hop, so it is at least voiced.size(), which is at least 4 here.
    result.VoicedShare = double(voiced.size()) / sounding;
    result.VoicedSeconds = double(voiced.size()) * YinHop / AnalysisRate;
    result.Spread = Quantile(voiced, 0.75) - Quantile(voiced, 0.25);
    result.IsSingleNote = result.VoicedShare >= SingleNoteVoicedShare && result.Spread <= SingleNoteSpread;
    return result;
}
