/*
 * Synthesizes drum-like test audio in memory and writes it to sound files through libsndfile. Hit
 * renders one mono hit at Rate from a THit shape, and StereoPattern lays such hits into
 * interleaved two-channel frames. Scaled, WithSilenceBefore and Downmixed derive variants of a
 * buffer without changing their input. Write stores interleaved float frames in a given libsndfile
 * format, while WriteSameSamples copies the 16-bit values of an existing mono file into another
 * format so the stored numbers match. A file that cannot be opened throws std::runtime_error with
 * libsndfile's message.
 */
#include "SoundFixtures.h"

#include <QFile>
#include <cmath>
#include <random>
#include <sndfile.h>
#include <stdexcept>

namespace SoundFixtures {

std::vector<float> Hit(const THit& hit) {
    // The length is truncated to whole samples: 0.5 seconds gives 22050.
    std::vector<float> out(size_t(hit.Seconds * Rate));
    std::mt19937 random(hit.Seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        // Phase is accumulated rather than computed from t, so the gliding frequency stays
        // continuous. The frequency starts at 1.5 times ToneHz and settles toward it: 180 Hz
        // starts at 270 Hz and is about 184.5 Hz after 0.1 s.
        phase += 2 * M_PI * hit.ToneHz * (1 + 0.5 * std::exp(-t * 30)) / Rate; // the pitch falls as drums do
        out[i] = float(hit.ToneLevel * std::exp(-t * hit.ToneDecay) * std::sin(phase) +
                       hit.NoiseLevel * std::exp(-t * hit.NoiseDecay) * noise(random));
    }
    return out;
}

std::vector<float> StereoPattern(double seconds) {
    const size_t frames = size_t(seconds * Rate);
    std::vector<float> out(2 * frames, 0.0f);
    // By the order of THit's fields, the kick is a 60 Hz tone at 0.7 with little noise, seed 3,
    // lasting 0.4 s. The hat has no tone, only noise at 0.3, seed 4, lasting 0.1 s.
    const std::vector<float> kick = Hit({60, 0.7, 10, 0.1, 80, 3, 0.4});
    const std::vector<float> hat = Hit({0, 0, 1, 0.3, 60, 4, 0.1});
    // A hit starts every quarter second (11025 frames). For 1 second the beats are 0 to 3, and the
    // inner bound cuts off any hit that would run past the end.
    for (size_t beat = 0; beat * Rate / 4 < frames; ++beat) {
        const std::vector<float>& sound = beat % 2 == 0 ? kick : hat;
        const size_t channel = beat % 2; // kick left, hat right
        for (size_t i = 0; i < sound.size() && beat * Rate / 4 + i < frames; ++i)
            out[2 * (beat * Rate / 4 + i) + channel] += sound[i];
    }
    return out;
}

void Write(const QString& path, const std::vector<float>& interleaved, int format, int channels, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    // The frame count is the sample count divided by channels, so a trailing partial frame is not
    // written.
    sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size() / size_t(channels)));
    sf_close(file);
}

void WriteSameSamples(const QString& from, const QString& path, int format) {
    SF_INFO info{};
    SNDFILE* in = sf_open(QFile::encodeName(from).constData(), SFM_READ, &info);
    if (!in)
        throw std::runtime_error(sf_strerror(nullptr));
    // One short is read per frame, so the source is taken as mono. The reopened file keeps its
    // rate and channel count from info.
    std::vector<short> values(size_t(info.frames));
    sf_readf_short(in, values.data(), info.frames);
    sf_close(in);
    info.format = format;
    SNDFILE* out = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!out)
        throw std::runtime_error(sf_strerror(nullptr));
    const int subtype = format & SF_FORMAT_SUBMASK;
    if (subtype == SF_FORMAT_FLOAT) {
        std::vector<float> floats(values.begin(), values.end());
        // Dividing by 32768 maps -32768 to exactly -1.0.
        for (float& x : floats)
            x /= 32768.0f;
        sf_writef_float(out, floats.data(), sf_count_t(floats.size()));
    } else if (subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32) {
        std::vector<int> ints(values.begin(), values.end());
        // Multiplying by 65536 puts the 16-bit value in the top bits of the full-scale 32-bit
        // integer that libsndfile's int calls take. Reading the file back as shorts therefore
        // yields the same values.
        for (int& x : ints)
            x *= 65536;
        sf_writef_int(out, ints.data(), sf_count_t(ints.size()));
    } else {
        sf_writef_short(out, values.data(), sf_count_t(values.size()));
    }
    sf_close(out);
}

std::vector<float> Scaled(std::vector<float> samples, float gain) {
    for (float& x : samples)
        x *= gain;
    return samples;
}

std::vector<float> WithSilenceBefore(const std::vector<float>& samples, double seconds, int channels) {
    // The silence is seconds times Rate frames, times channels, so interleaved data stays
    // frame-aligned.
    std::vector<float> out(size_t(seconds * Rate) * size_t(channels), 0.0f);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

std::vector<float> Downmixed(const std::vector<float>& stereo) {
    // An odd trailing value has no partner and is dropped.
    std::vector<float> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return mono;
}

} // namespace SoundFixtures
