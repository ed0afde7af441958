#pragma once

#include "rex/RexBytes.h"

#include <cstdint>
#include <vector>

// The 36-byte information record of a REX loop, nine 32-bit fields in this order.
struct TREXInfo {
    std::uint32_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint32_t SliceCount = 0;
    std::uint32_t Tempo = 0;         // thousandths of a BPM
    std::uint32_t OriginalTempo = 0; // thousandths of a BPM, the tempo the audio was recorded at
    std::uint32_t PPQLength = 0;     // 15360 ticks a quarter note
    std::uint32_t TimeSigNom = 0;
    std::uint32_t TimeSigDenom = 0;
    std::uint32_t BitDepth = 0;
};
static_assert(sizeof(TREXInfo) == 36);

constexpr std::uint32_t kRexTicksPerQuarter = 15360;

// A run of the loop's audio and where it starts on the loop's timeline, in frames at
// the original tempo from the start of the loop region. A REX2 loop has a run for each
// slice, sounding for the slice's length; a ReCycle document is one run; a REX1 file
// stores each slice on its own.
struct TRexSegment {
    std::uint64_t SourceFrame = 0;
    std::uint64_t Length = 0;
    double Position = 0;
};

// How the audio of a loop is stored in the file.
enum class TRexEncoding { Compressed, PcmBigEndian };

// What the reader found in a file: the information record, the still encoded audio
// (a view into the caller's buffer) and how to lay it out.
struct TRexLoop {
    TREXInfo Info;
    std::uint32_t Gain = 1000; // output level is Gain / 1200
    std::uint64_t TotalFrames = 0;
    TRexEncoding Encoding = TRexEncoding::Compressed;
    TRexBytes Audio;
    std::vector<TRexSegment> Segments;
};

// Reads a .rx2, .rex or .rcy file held in memory. Raises ERexFailure with code 106,
// 107 or 108 for files it cannot use; never reads outside the buffer.
TRexLoop ReadRexLoop(TRexBytes file);

// The tempo at which the loop region plays at its recorded speed, or 0 when the
// numbers give none that fits the record.
std::uint32_t OriginalTempoOf(std::uint32_t ppqLength, std::uint32_t sampleRate, std::uint64_t loopFrames);
