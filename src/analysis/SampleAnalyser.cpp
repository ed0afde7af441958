#include "analysis/SampleAnalyser.h"

#include "analysis/CategoryFeatures.h"
#include "analysis/Fingerprint.h"
#include "analysis/LoopTempo.h"
#include "analysis/Loudness.h"
#include "analysis/MonoResampler.h"
#include "analysis/MusicalKey.h"
#include "analysis/NotePitch.h"
#include "analysis/OnsetEnvelope.h"
#include "analysis/SpectralFrames.h"
#include "analysis/WaveformThumbnail.h"
#include "audio/AudioDecoders.h"
#include "audio/FFmpegDecoder.h"
#include "audio/QuietDecoderLog.h"
#include "audio/SndFileDecoder.h"
#include "core/Exception.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Notes below E3 (165 Hz) are bass notes; higher single notes are melodic one-shots.
constexpr double HighestBassMidi = 52;
// A bass note holds its pitch (the labelled bass notes within 0.025 semitones between
// the quartiles of their voiced frames); a pitched drum's sinks as it dies (0.07 to
// 0.22 semitones for the labelled kicks and toms heard as single notes), and the
// category model knows it better.
constexpr double MostBassSpread = 0.045;
// A key is told only for sounds whose chroma leans clearly towards one key.
constexpr double LeastKeyCorrelation = 0.6;
constexpr double LeastChromaPeakiness = 1.6;
constexpr float SilentLevel = 1e-5f; // -100 dBFS

// The mono mix at the analysers' rate and the spectra every analyser shares.
struct TSoundView {
    std::vector<float> Mono;
    TSpectralFrames Spectra;
};

TSoundView ViewOf(const TDecodedSample& sample) {
    TSoundView view;
    view.Mono = ResampleMono(sample.Mono(), sample.SampleRate);
    view.Spectra = AnalyseSpectra(view.Mono);
    return view;
}

bool IsSilent(const std::vector<float>& mono) {
    return std::all_of(mono.begin(), mono.end(), [](float x) { return std::fabs(x) < SilentLevel; });
}

// A note is one onset with a steady pitch; a run of notes (a phrase, a cadence) is not one.
constexpr int MostNoteOnsets = 2;

// Strong onsets that start a new sound. A ripple in a held note (the beating of a
// low string, which the low band's flux takes for an onset) keeps the note's
// pitch and starts nothing.
int NewSoundCount(const TOnsetEnvelope& envelope, const TNotePitch& pitch) {
    int count = 0;
    for (const int frame : envelope.Onsets())
        count += envelope.Strength[size_t(frame)] >= StrongOnset && !pitch.HoldsAfter(frame);
    return count;
}
// A chord can have a steady pitch too (its common root): its third gives it away. A note's
// own overtones put little there (the fifth harmonic is its major third, and weak).
constexpr double MostThirdOfNote = 0.6;
// Below C2 the chroma lacks the fundamental and a note's overtones can outweigh its root;
// chords are not played that low.
constexpr double LowestChordMidi = 36;
// A pitch held this long is a melodic note; a drum's pitch dies within a few hundred ms.
constexpr double LeastMelodicSeconds = 0.5;

bool HasThird(const std::array<double, 12>& chroma, double midi) {
    if (midi < LowestChordMidi)
        return false;
    const int root = PitchClassOfMidi(midi);
    const double rootLevel = chroma[size_t(root)];
    const double third = std::max(chroma[size_t((root + 3) % 12)], chroma[size_t((root + 4) % 12)]);
    return rootLevel <= 0 || third > MostThirdOfNote * rootLevel;
}

void DescribeNote(const TNotePitch& pitch, TSampleAnalysis& result) {
    result.PitchMidi = pitch.Midi;
    result.PitchClass = PitchClassOfMidi(pitch.Midi);
    if (pitch.Midi < HighestBassMidi) {
        if (pitch.Spread <= MostBassSpread) {
            result.Category = TSoundCategory::Bass;
            result.CategoryConfidence = pitch.VoicedShare;
        }
    } else if (pitch.VoicedSeconds >= LeastMelodicSeconds) {
        result.Category = TSoundCategory::Other;
        result.CategoryConfidence = pitch.VoicedShare;
    }
}

void AddKey(const TKeyEstimate& key, TSampleAnalysis& result) {
    if (key.Correlation < LeastKeyCorrelation || key.Peakiness < LeastChromaPeakiness)
        return;
    result.Key = key.Key;
    result.KeyConfidence = key.Confidence;
}

void DescribeOneShot(const TSoundView& view, const TAnalysisModel& model, TSampleAnalysis& result) {
    const TNotePitch pitch = EstimateNotePitch(view.Mono);
    const std::vector<float> standardised =
        model.Standardised(CategoryFeatures(view.Spectra, view.Mono, pitch));
    result.Features.assign(standardised.begin(), standardised.begin() + SimilarityFeatureCount);
    if (IsSilent(view.Mono)) {
        result.Category = TSoundCategory::Other;
        return;
    }
    const TCategoryGuess guess = model.Classify(standardised);
    result.Category = guess.Category;
    result.CategoryConfidence = guess.Confidence;
    const TKeyEstimate key = EstimateKey(view.Mono);
    const bool isNote = pitch.IsSingleNote &&
                        NewSoundCount(MakeOnsetEnvelope(view.Spectra), pitch) <= MostNoteOnsets &&
                        !HasThird(key.Chroma, pitch.Midi);
    if (isNote)
        DescribeNote(pitch, result);
    else
        AddKey(key, result);
}

} // namespace

const TAudioDecoders& AnalysisDecoders() {
    static const TAudioDecoders decoders = [] {
        TAudioDecoders d;
        d.Add(std::make_unique<TSndFileDecoderFactory>());
        d.Add(std::make_unique<TFFmpegDecoderFactory>());
        return d;
    }();
    return decoders;
}

TSampleAnalysis AnalyseSample(const QString& path, const TAnalysisModel& model) {
    return AnalyseSample(path, AnalysisDecoders(), model);
}

TSampleAnalysis AnalyseSample(const QString& path, const TAudioDecoders& decoders,
                              const TAnalysisModel& model) {
    TQuietDecoderLog quiet;
    try {
        return AnalyseDecoded(DecodeSample(decoders, path), model);
    } catch (const Exception& e) {
        TSampleAnalysis failed;
        failed.Error = e.Message();
        return failed;
    } catch (const std::exception& e) {
        TSampleAnalysis failed;
        failed.Error = QString::fromUtf8(e.what());
        return failed;
    }
}

TSampleAnalysis AnalyseDecoded(const TDecodedSample& sample, const TAnalysisModel& model) {
    TSampleAnalysis result;
    result.SampleRate = sample.SampleRate;
    result.Channels = sample.Channels;
    result.DurationSeconds = sample.Seconds();
    const TLoudness loudness = MeasureLoudness(sample);
    result.Lufs = loudness.Lufs;
    result.LoudnessIsShortFallback = loudness.ShortFallback;
    result.TruePeakDb = loudness.TruePeakDb;
    result.Fingerprint = AudioFingerprint(sample);
    result.Thumbnail = WaveformThumbnail(sample);

    const TSoundView view = ViewOf(sample);
    result.ThumbnailBands = ThumbnailBands(view.Spectra, int64_t(view.Mono.size()));
    const TLoopTempo tempo = EstimateLoopTempo(MakeOnsetEnvelope(view.Spectra), sample.Seconds());
    if (tempo.IsLoop) {
        result.Kind = TSampleKind::Loop;
        result.Bpm = tempo.Bpm;
        result.Beats = tempo.Beats;
        AddKey(EstimateKey(view.Mono), result);
    } else {
        DescribeOneShot(view, model, result);
    }
    return result;
}

std::vector<float> RawCategoryFeatures(const TDecodedSample& sample) {
    const TSoundView view = ViewOf(sample);
    return CategoryFeatures(view.Spectra, view.Mono, EstimateNotePitch(view.Mono));
}
