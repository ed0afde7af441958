#pragma once

#include "rex/Rex2Slices.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// REX loop files made by the tests: REX2 (.rx2) with its audio encoded as the format
// stores it, and the AIFF-based REX1 (.rex) and ReCycle (.rcy) files. Every field can be
// set to anything, so broken files are made the same way as good ones.

// An IFF chunk (id, big-endian size, payload, pad byte after an odd size) and a CAT list.
QByteArray RexChunk(const char* id, const QByteArray& payload);
QByteArray RexCat(const char* type, const QByteArray& chunks);

struct TRex2Fields {
    std::uint8_t Version = 2;
    std::uint16_t Bars = 1;
    std::uint8_t Beats = 0, Numerator = 4, Denominator = 4;
    std::uint16_t GateSensitivity = 0, Gain = 1000;
    std::uint32_t Tempo = 120000;
    bool SilenceSelected = false;
    std::uint8_t Channels = 1, Format = 3;
    std::uint32_t SampleRate = 44100, TotalFrames = 16, LoopStart = 0, LoopEnd = 16;
    std::vector<TRex2Slice> Slices;
    // Enough bits for the 16 frames, and not enough for 257 stereo or 513 mono frames.
    QByteArray Sdat = QByteArray(64, char(0xFF));

    // Stores interleaved samples of 1 or 2 channels and a bit depth of 8, 16 or 24,
    // encoded, and makes the loop all of them.
    void SetAudio(const std::vector<std::int32_t>& samples, std::uint8_t channels, std::uint32_t bitDepth);

    QByteArray Head() const;
    QByteArray Glob() const;
    QByteArray Sinf() const;
    // CAT REX2 { HEAD, GLOB, CAT SLCL { SLCE… } when there are slices, SINF, SDAT }
    QByteArray File() const;
};

// A slice of a REX1 file: where its audio is stored, and where it plays in 16-tick units.
struct TRex1Slice {
    std::uint32_t Frame = 0, Length = 0, Position = 0;
};

struct TRexAiffFields {
    std::uint16_t Channels = 1, Bits = 16;
    std::uint32_t SampleRate = 44100, Tempo = 120000;
    std::vector<std::int32_t> Audio = std::vector<std::int32_t>(16, 1000); // interleaved
    // The "Loop start" and "Loop end" markers.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> Loop;
    // REX1 only.
    std::uint32_t PpqLength = 61440;
    std::vector<TRex1Slice> Rex1Slices;
    // ReCycle documents only.
    bool LoopLengthSet = true;
    std::uint8_t Numerator = 4, Denominator = 4;
    std::uint16_t SliceCount = 0;

    QByteArray Comm() const;
    QByteArray Ssnd() const;
    QByteArray Mark() const;
    QByteArray Rex1Appl() const;
    QByteArray RecycleAppl() const;
    // FORM AIFF { COMM, SSND, MARK when there is a loop, APPL }
    QByteArray FileWith(const QByteArray& appl) const;
    QByteArray Rex1File() const { return FileWith(Rex1Appl()); }
    QByteArray RecycleFile() const { return FileWith(RecycleAppl()); }
};

// FORM AIFF { chunks }
QByteArray AiffForm(const QByteArray& chunks);

// A playable REX2 loop for tests that need one: a stereo 16-bit sine, one bar of 4/4 at
// 120 BPM, two seconds at 44100 Hz.
QByteArray TwoSecondRex2Loop();
