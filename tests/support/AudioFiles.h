#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Test audio written on the spot: a sine wave of the given shape.
struct TTestSignal {
    int SampleRate = 44100;
    int Channels = 2;
    int64_t Frames = 44100;
    double Amplitude = 0.5; // 1.0 = full scale
};

// Writes with libsndfile; format is a libsndfile format (SF_FORMAT_WAV | SF_FORMAT_PCM_16, …).
void WriteSoundFile(const QString& path, int format, const TTestSignal& signal);

// Writes interleaved float frames as they are into a float WAV file.
void WriteFloatFrames(const QString& path, int channels, const std::vector<float>& interleaved,
                      int sampleRate = 44100);

// Writes with FFmpeg's encoders, for the formats libsndfile cannot write:
// muxer "asf" with encoder "wmav2", muxer "ipod" with encoder "aac", …
void WriteEncodedFile(const QString& path, const char* muxer, const char* encoder, const TTestSignal& signal);
