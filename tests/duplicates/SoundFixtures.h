#pragma once

#include <QString>
#include <vector>

// Drum-like sounds made on the spot, and files of them in several forms.
namespace SoundFixtures {

inline constexpr int Rate = 44100;

// A decaying tone with a noisy attack: seed picks the noise, so two hits of one
// shape with other seeds are two recordings of one drum.
struct THit {
    double ToneHz = 180;
    double ToneLevel = 0.5;
    double ToneDecay = 12; // per second
    double NoiseLevel = 0.4;
    double NoiseDecay = 40;
    unsigned Seed = 1;
    double Seconds = 0.5;
};
std::vector<float> Hit(const THit& hit);

// Interleaved frames of a two-channel pattern of hits whose channels differ.
std::vector<float> StereoPattern(double seconds);

// Writes interleaved frames with libsndfile (format as SF_FORMAT_WAV | SF_FORMAT_PCM_16).
void Write(const QString& path, const std::vector<float>& interleaved, int format, int channels = 1,
           int rate = Rate);

// Writes the 16-bit sample values of a mono 16-bit file again, unchanged, in another
// container or at another depth (16, 24 or 32-bit integers or 32-bit floats).
void WriteSameSamples(const QString& from, const QString& path, int format);

std::vector<float> Scaled(std::vector<float> samples, float gain);
std::vector<float> WithSilenceBefore(const std::vector<float>& samples, double seconds, int channels = 1);
std::vector<float> Downmixed(const std::vector<float>& stereo);

} // namespace SoundFixtures
