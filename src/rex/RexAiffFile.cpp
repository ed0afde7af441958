/*
 * Reads a REX1 or ReCycle loop kept inside an AIFF file. It walks the FORM container's chunks and
 * keeps the first COMM, SSND, MARK and loop APPL chunk of each kind. It checks COMM's format and
 * that SSND holds every frame COMM announces, then passes the PCM to one of two readers chosen by
 * the APPL's tag. Both readers build on the same big-endian PCM record. REX1 takes its length and
 * tempo from the APPL and lays out slices from its table; ReCycle derives a whole number of beats
 * from the loop markers and the stored tempo.
 */
#include "rex/RexAiffFile.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace {

constexpr std::uint32_t kRex1Magic = 0xD1D1D1DA;
constexpr std::uint32_t kRecycleMagic = 0xD1DADED0;
// The REX1 slice table: 12-byte records (audio frame, frame count, position in 16-tick
// units) from this offset of the APPL payload.
constexpr std::size_t kRex1SliceTable = 1020;
// Offset of the 16-bit slice count in a ReCycle APPL payload, read only when the payload reaches
// that far.
constexpr std::size_t kRecycleSliceCount = 0xA2;

struct TAiffChunks {
    std::optional<TRexBytes> Comm, Ssnd, Mark, Appl;
};

struct TComm {
    std::uint32_t Channels, Frames, Bits, SampleRate;
};

struct TMarkers {
    std::optional<std::uint32_t> LoopStart, LoopEnd;
};

// The 80-bit extended float of the AIFF sample rate; only whole rates up to 1 MHz make sense.
std::uint32_t ReadExtendedRate(TRexBytes bytes, std::size_t offset) {
    const std::uint16_t signAndExponent = ReadU16BE(bytes, offset);
    const std::uint64_t mantissa =
        (std::uint64_t(ReadU32BE(bytes, offset + 2)) << 32) | ReadU32BE(bytes, offset + 6);
    if (signAndExponent & 0x8000)
        RaiseCorrupt();
    // The exponent bias is 16383, and a further 63 comes off because the mantissa is read as a
    // 64-bit integer with its top bit as the units bit. Thus 44100 Hz is stored with exponent
    // 16398 and mantissa 0xAC44 shifted left by 48, giving 16398 - 16383 - 63 = -48 and
    // ldexp(0xAC44 << 48, -48) = 44100.
    const int exponent = int(signAndExponent & 0x7FFF) - 16383 - 63;
    if (exponent < -128 || exponent > 0)
        RaiseCorrupt();
    const double rate = std::ldexp(double(mantissa), exponent);
    if (!(rate >= 1.0 && rate <= 1000000.0))
        RaiseCorrupt();
    return std::uint32_t(std::lround(rate));
}

TComm ReadComm(const std::optional<TRexBytes>& comm) {
    // Eighteen bytes cover the channel count, frame count and bit depth plus the 10-byte rate at
    // offset 8.
    if (!comm || comm->size() < 18)
        RaiseCorrupt();
    const TComm result{ReadU16BE(*comm, 0), ReadU32BE(*comm, 2), ReadU16BE(*comm, 6),
                       ReadExtendedRate(*comm, 8)};
    if ((result.Channels != 1 && result.Channels != 2) ||
        (result.Bits != 8 && result.Bits != 16 && result.Bits != 24 && result.Bits != 32))
        RaiseCorrupt();
    return result;
}

// The PCM bytes of SSND, checked to hold every frame COMM announces.
TRexBytes ReadSsnd(const std::optional<TRexBytes>& ssnd, const TComm& comm) {
    if (!ssnd || ssnd->size() < 8)
        RaiseCorrupt();
    const std::uint32_t dataOffset = ReadU32BE(*ssnd, 0);
    const std::uint64_t bytes = std::uint64_t(comm.Frames) * comm.Channels * (comm.Bits / 8);
    // The offset is checked before it is subtracted, so neither subtraction can wrap. For 1000
    // stereo 16-bit frames (4000 bytes) with offset 0, the payload needs at least 4008 bytes; a
    // COMM with no frames is refused.
    if (bytes == 0 || dataOffset > ssnd->size() - 8 || bytes > ssnd->size() - 8 - dataOffset)
        RaiseCorrupt();
    return SubBytes(*ssnd, 8 + std::size_t(dataOffset), std::size_t(bytes));
}

TMarkers ReadMarkers(const std::optional<TRexBytes>& mark) {
    TMarkers markers;
    if (!mark)
        return markers;
    const std::uint16_t count = ReadU16BE(*mark, 0);
    std::size_t offset = 2;
    for (std::uint16_t i = 0; i < count; ++i) {
        // Each marker is a 2-byte id, a 4-byte position and the padded name. "Loop end" (8
        // characters) takes 1 + 8 rounded up to 10, so the next marker starts 16 bytes later. A
        // repeated name overwrites the earlier position.
        const std::uint32_t position = ReadU32BE(*mark, offset + 2);
        const std::uint8_t nameLength = ReadU8(*mark, offset + 6);
        const TRexBytes name = SubBytes(*mark, offset + 7, nameLength);
        const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
        if (text == "Loop start")
            markers.LoopStart = position;
        else if (text == "Loop end")
            markers.LoopEnd = position;
        // The name is a Pascal string padded to an even length, count byte included.
        offset += 6 + ((1 + std::size_t(nameLength) + 1) & ~std::size_t(1));
    }
    return markers;
}

TRexLoop StartLoop(const TComm& comm, TRexBytes pcm) {
    TRexLoop loop;
    loop.Info.Channels = comm.Channels;
    loop.Info.SampleRate = comm.SampleRate;
    loop.Info.BitDepth = comm.Bits;
    loop.TotalFrames = comm.Frames;
    loop.Encoding = TRexEncoding::PcmBigEndian;
    loop.Audio = pcm;
    return loop;
}

// Tempo is in thousandths of a BPM, so 44100 Hz at 120000 gives 60 × 44100 × 1000 / 120000 = 22050
// frames per quarter, spread over kRexTicksPerQuarter ticks.
double FramesPerTick(const TRexLoop& loop) {
    return 60.0 * loop.Info.SampleRate * 1000.0 / (double(kRexTicksPerQuarter) * loop.Info.Tempo);
}

// REX1 keeps every slice with its own tail, one after another; each plays from its
// position in the loop. A table that does not fit the file is not trusted: the audio
// then plays as one run.
std::vector<TRexSegment> Rex1Segments(TRexBytes appl, const TRexLoop& loop, std::uint16_t sliceCount) {
    const std::vector<TRexSegment> whole{TRexSegment{0, loop.TotalFrames, 0.0}};
    if (sliceCount == 0 || appl.size() < kRex1SliceTable + 12 * std::size_t(sliceCount))
        return whole;
    std::vector<TRexSegment> segments;
    std::uint64_t lastTicks = 0;
    for (std::size_t i = 0; i < sliceCount; ++i) {
        const std::size_t record = kRex1SliceTable + 12 * i;
        const std::uint64_t start = ReadU32BE(appl, record), length = ReadU32BE(appl, record + 4);
        const std::uint64_t ticks = std::uint64_t(ReadU32BE(appl, record + 8)) * 16;
        // A single record whose audio runs past the PCM, whose position reaches the loop length,
        // or whose position goes backwards discards the whole table. Positions are stored in
        // 16-tick units and become output frame offsets through FramesPerTick.
        if (start + length > loop.TotalFrames || ticks >= loop.Info.PPQLength || ticks < lastTicks)
            return whole;
        segments.push_back(TRexSegment{start, length, double(ticks) * FramesPerTick(loop)});
        lastTicks = ticks;
    }
    return segments;
}

TRexLoop ReadRex1(TRexBytes appl, const TComm& comm, TRexBytes pcm) {
    if (ReadU32BE(appl, 4) != kRex1Magic)
        RaiseCorrupt();
    TRexLoop loop = StartLoop(comm, pcm);
    // The length is stored in 16-tick units like the slice positions; the product is taken in 64
    // bits so a length beyond 32 bits is caught rather than wrapped.
    const std::uint64_t ppq = std::uint64_t(ReadU32BE(appl, 10)) * 16;
    const std::uint16_t sliceCount = ReadU16BE(appl, 14);
    loop.Info.Tempo = ReadU32BE(appl, 16);
    if (loop.Info.Tempo == 0 || ppq > UINT32_MAX)
        RaiseCorrupt();
    if (ppq == 0)
        throw ERexFailure(kREXError_FileHasZeroLoopLength);
    loop.Info.PPQLength = std::uint32_t(ppq);
    // REX1 stores slices at their musical positions, so the stored tempo is the recorded one.
    loop.Info.OriginalTempo = loop.Info.Tempo;
    loop.Info.SliceCount = sliceCount;
    // The format keeps no time signature that we know of.
    loop.Info.TimeSigNom = 4;
    loop.Info.TimeSigDenom = 4;
    loop.Segments = Rex1Segments(appl, loop, sliceCount);
    return loop;
}

// The denominator must be a power of two, so 6/8 is kept while 4/3 or 0/0 falls back to 4/4.
bool IsPlausibleTimeSignature(std::uint8_t numerator, std::uint8_t denominator) {
    return numerator >= 1 && numerator <= 32 && denominator >= 1 && denominator <= 32 &&
           (denominator & (denominator - 1)) == 0;
}

TRexLoop ReadRecycle(TRexBytes appl, const TComm& comm, TRexBytes pcm, const TMarkers& markers) {
    if (ReadU32BE(appl, 4) != kRecycleMagic)
        RaiseCorrupt();
    TRexLoop loop = StartLoop(comm, pcm);
    loop.Info.Tempo = ReadU32BE(appl, 14);
    if (loop.Info.Tempo == 0)
        RaiseCorrupt();
    if (ReadU8(appl, 12) == 0)
        throw ERexFailure(kREXError_FileHasZeroLoopLength);
    const std::uint8_t numerator = ReadU8(appl, 10), denominator = ReadU8(appl, 11);
    const bool known = IsPlausibleTimeSignature(numerator, denominator);
    loop.Info.TimeSigNom = known ? numerator : 4;
    loop.Info.TimeSigDenom = known ? denominator : 4;
    if (appl.size() >= kRecycleSliceCount + 2)
        loop.Info.SliceCount = ReadU16BE(appl, kRecycleSliceCount);

    const std::uint32_t loopStart = markers.LoopStart.value_or(0);
    const std::uint32_t loopEnd = markers.LoopEnd.value_or(comm.Frames);
    if (loopStart > loopEnd || loopEnd > comm.Frames)
        RaiseCorrupt();
    // The document keeps the tempo, not bars and beats: the loop holds a whole number
    // of beats at that tempo.
    const std::uint32_t loopFrames = loopEnd - loopStart;
    // The stored tempo is rounded to a whole beat count over the marked loop. For example, 88200
    // frames at 44100 Hz and 120000 give 88200 × 120000 / (60000 × 44100) = 4 beats. Fewer than
    // half a beat rounds to zero and counts as an empty loop.
    const double beats = std::round(double(loopFrames) * loop.Info.Tempo / (60000.0 * comm.SampleRate));
    if (beats < 1.0)
        throw ERexFailure(kREXError_FileHasZeroLoopLength);
    if (beats * kRexTicksPerQuarter > double(UINT32_MAX))
        RaiseCorrupt();
    loop.Info.PPQLength = std::uint32_t(beats) * kRexTicksPerQuarter;
    loop.Info.OriginalTempo = OriginalTempoOf(loop.Info.PPQLength, comm.SampleRate, loopFrames);
    if (loop.Info.OriginalTempo == 0)
        RaiseCorrupt();
    // The one run starts at the loop start and reaches the end of the PCM, not the end marker, and
    // plays from offset 0.
    loop.Segments.push_back(TRexSegment{loopStart, comm.Frames - loopStart, 0.0});
    return loop;
}

// Other programs keep their own APPL chunks too; only ours describe the loop.
bool IsLoopAppl(TRexBytes payload) {
    // The tag decides the reader later: "REX " goes to ReadRex1, anything else accepted here goes
    // to ReadRecycle.
    return HasId(payload, 0, "REX ") || HasId(payload, 0, "ReCy");
}

} // namespace

TRexLoop ReadAiffRexLoop(TRexBytes file) {
    if (!HasId(file, 0, "FORM") || !HasId(file, 8, "AIFF"))
        RaiseCorrupt();
    const std::uint32_t size = ReadU32BE(file, 4);
    if (size < 4)
        RaiseCorrupt();
    TAiffChunks found;
    // The FORM size includes the 4-byte "AIFF" type, so the chunk list starts at byte 12 and is 4
    // bytes shorter.
    ForEachChunk(SubBytes(file, 12, size - 4), [&](const TRexChunk& chunk) {
        // APPL chunks of other programs get no slot, so one placed before the loop's own APPL
        // cannot take its place; for every kind, later repeats are ignored.
        std::optional<TRexBytes>* slot = chunk.Id == ChunkId("COMM")   ? &found.Comm
                                         : chunk.Id == ChunkId("SSND") ? &found.Ssnd
                                         : chunk.Id == ChunkId("MARK") ? &found.Mark
                                         : chunk.Id == ChunkId("APPL") && IsLoopAppl(chunk.Payload)
                                             ? &found.Appl
                                             : nullptr;
        if (slot && !*slot)
            *slot = chunk.Payload;
    });
    // COMM must be read first, because the SSND check needs its frame count, channels and bit
    // depth.
    const TComm comm = ReadComm(found.Comm);
    const TRexBytes pcm = ReadSsnd(found.Ssnd, comm);
    if (!found.Appl)
        RaiseCorrupt();
    if (HasId(*found.Appl, 0, "REX "))
        return ReadRex1(*found.Appl, comm, pcm);
    return ReadRecycle(*found.Appl, comm, pcm, ReadMarkers(found.Mark));
}
