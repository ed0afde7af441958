#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Writes 16-bit PCM WAV files: a 44-byte header (RIFF, fmt, data) and the samples.
class TWAVWriter {
public:
    // Writes Samples[0..LastIndex] (interleaved by frame) to a new file, replacing any
    // file of that name. Raises EFCreateError when the file cannot be created or written.
    static void SaveToFile(const QString& FileName, std::uint16_t Channels, std::uint32_t SampleRate,
                           std::span<const std::int16_t> Samples, std::int32_t LastIndex);
};
