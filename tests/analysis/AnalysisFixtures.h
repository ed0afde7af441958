#pragma once

#include <QString>
#include <vector>

// Test sounds made on the spot, as mono float samples at Rate.
namespace Fixtures {

inline constexpr int Rate = 44100;

// A drum-machine pattern: a loud click on each beat and a soft one halfway between.
std::vector<float> ClickLoop(double bpm, int beats);
// A decaying note with two overtones, like a plucked or struck string.
std::vector<float> Note(double hz, double seconds);
// Such a note whose level swells and fades twice in its first second, as
// the partials of a low string can beat against each other.
std::vector<float> SwellingNote(double hz, double seconds);
// Several such notes sounding together.
std::vector<float> Chord(const std::vector<double>& hz, double seconds);
// White noise that starts at full level and dies away within 150 ms.
std::vector<float> NoiseBurst(double seconds);
std::vector<float> Sine(double hz, double seconds, double amplitude);

double MidiHz(int midi);

// Writes samples with libsndfile; format as SF_FORMAT_WAV | SF_FORMAT_PCM_16 and so on.
void WriteMono(const QString& path, const std::vector<float>& samples, int format);
// Writes 16-bit values exactly as they are into a 16-bit WAV file.
void WriteMono16(const QString& path, const std::vector<short>& samples);

} // namespace Fixtures
