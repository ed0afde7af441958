/*
 * Builds synthetic mono test sounds at Rate and writes them with libsndfile. Each generator starts
 * from Silence, a zeroed buffer of seconds × Rate samples truncated to a whole count, then adds
 * into it or scales it. Note is a one-note Chord of a decaying three-partial tone, and
 * SwellingNote multiplies that tone by a slowly varying gain. NoiseBurst uses a fixed seed, so
 * every run gives the same samples. The writers open a one-channel file at Rate and throw
 * std::runtime_error when libsndfile cannot open it.
 */
#include "AnalysisFixtures.h"

#include <QFile>
#include <cmath>
#include <random>
#include <sndfile.h>
#include <stdexcept>

namespace Fixtures {

namespace {

std::vector<float> Silence(double seconds) {
    return std::vector<float>(size_t(seconds * Rate), 0.0f);
}

void AddClick(std::vector<float>& out, size_t at, float level) {
    // A short burst of a 2 kHz and a 60 Hz tone, like a rim click over a kick.
    for (size_t i = 0; i < size_t(Rate / 20) && at + i < out.size(); ++i) {
        const double t = double(i) / Rate;
        out[at + i] += float(level * std::exp(-t * 60) *
                             (0.5 * std::sin(2 * M_PI * 2000 * t) + 0.5 * std::sin(2 * M_PI * 60 * t)));
    }
}

} // namespace

// Equal temperament from MIDI 69 at 440 Hz: 57 gives 220 Hz.
double MidiHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<float> ClickLoop(double bpm, int beats) {
    const double beatSeconds = 60.0 / bpm;
    // At 120 bpm a beat is 0.5 s, so 16 beats fill 8 s; the soft click comes half a beat after
    // each loud one.
    std::vector<float> out = Silence(beats * beatSeconds);
    for (int beat = 0; beat < beats; ++beat) {
        AddClick(out, size_t(beat * beatSeconds * Rate), 0.8f);
        AddClick(out, size_t((beat + 0.5) * beatSeconds * Rate), 0.3f);
    }
    return out;
}

std::vector<float> Chord(const std::vector<double>& hz, double seconds) {
    std::vector<float> out = Silence(seconds);
    for (const double f : hz)
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / Rate;
            const double partials = std::sin(2 * M_PI * f * t) + 0.5 * std::sin(4 * M_PI * f * t) +
                                    0.25 * std::sin(6 * M_PI * f * t);
            // Each note's partials add to at most 1.75, so the 0.5/n scale keeps the whole mix
            // within ±0.875.
            out[i] += float(0.5 / hz.size() * std::exp(-t * 1.5) * partials);
        }
    return out;
}

std::vector<float> Note(double hz, double seconds) {
    return Chord({hz}, seconds);
}

std::vector<float> SwellingNote(double hz, double seconds) {
    std::vector<float> out = Note(hz, seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        // The gain is a floor of 0.2 plus Gaussian bumps 0.1 s wide centred at 0.3 s and 0.7 s; at
        // t = 0.3 it is about 1.2.
        double level = 0.2;
        for (const double swell : {0.3, 0.7})
            level += std::exp(-(t - swell) * (t - swell) / (0.1 * 0.1));
        out[i] *= float(level);
    }
    return out;
}

std::vector<float> NoiseBurst(double seconds) {
    std::vector<float> out = Silence(seconds);
    // By 150 ms, exp(-30t) has dropped the level to about 1%.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(0.8 * std::exp(-double(i) / Rate * 30)) * noise(random);
    return out;
}

std::vector<float> Sine(double hz, double seconds, double amplitude) {
    std::vector<float> out = Silence(seconds);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(2 * M_PI * hz * double(i) / Rate));
    return out;
}

namespace {

SNDFILE* OpenForWriting(const QString& path, int format) {
    SF_INFO info = {};
    info.samplerate = Rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    return file;
}

} // namespace

void WriteMono(const QString& path, const std::vector<float>& samples, int format) {
    SNDFILE* file = OpenForWriting(path, format);
    // With one channel, a frame count equals the sample count.
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

void WriteMono16(const QString& path, const std::vector<short>& samples) {
    SNDFILE* file = OpenForWriting(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

} // namespace Fixtures
