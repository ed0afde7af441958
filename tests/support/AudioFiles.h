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

// How WriteEncodedFile encodes: muxer "asf" with encoder "wmav2", "ipod" with
// "aac", "mp3" with "libmp3lame", "ogg" with "libvorbis" or "libopus", …
struct TEncoding {
    const char* Muxer;
    const char* Encoder;
    int VbrQuality = -1;           // the encoder's variable bit-rate quality; -1: 128 kbit/s constant
    const char* MuxerOptions = ""; // "key=value:key=value", such as "write_xing=0"
};

// Writes with FFmpeg's encoders, for the formats and variants libsndfile cannot write.
void WriteEncodedFile(const QString& path, const TEncoding& encoding, const TTestSignal& signal);

// The largest magnitude among the samples (0 for none).
float Peak(const std::vector<float>& samples);
