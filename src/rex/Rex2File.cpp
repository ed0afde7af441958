#include "rex/Rex2File.h"

#include "rex/Rex2Slices.h"

#include <optional>
#include <utility>

namespace {

constexpr std::uint32_t kHeadMagic = 0x490CF18D;
constexpr std::uint8_t kHeadMarker = 0xBC;
constexpr std::uint8_t kNewestHeadVersion = 3;
// Real files nest CAT chunks two deep; anything far deeper is a crafted file.
constexpr int kMaxCatDepth = 8;

// The chunks the reader uses, found anywhere in the CAT tree; the first of each kind wins.
struct TRex2Chunks {
    std::optional<TRexBytes> Head, Glob, Sinf, Sdat;
    std::vector<TRexBytes> Slices;
};

// Chunks of which one is expected; a later repeat is ignored.
constexpr std::pair<std::uint32_t, std::optional<TRexBytes> TRex2Chunks::*> kSingleChunks[] = {
    {ChunkId("HEAD"), &TRex2Chunks::Head},
    {ChunkId("GLOB"), &TRex2Chunks::Glob},
    {ChunkId("SINF"), &TRex2Chunks::Sinf},
    {ChunkId("SDAT"), &TRex2Chunks::Sdat},
};

void CollectChunks(TRexBytes list, int depth, TRex2Chunks& found) {
    if (depth > kMaxCatDepth)
        RaiseCorrupt();
    ForEachChunk(list, [&](const TRexChunk& chunk) {
        if (chunk.Id == ChunkId("CAT ")) {
            // A CAT payload is a four-character type followed by its own chunk list.
            if (chunk.Payload.size() < 4)
                RaiseCorrupt();
            CollectChunks(chunk.Payload.subspan(4), depth + 1, found);
        } else if (chunk.Id == ChunkId("SLCE")) {
            found.Slices.push_back(chunk.Payload);
        }
        // CREI, RECY, the DEVL settings and unknown chunks carry nothing the record needs.
        for (const auto& [id, member] : kSingleChunks)
            if (chunk.Id == id && !(found.*member))
                found.*member = chunk.Payload;
    });
}

void CheckHead(const std::optional<TRexBytes>& head) {
    if (!head || ReadU32BE(*head, 0) != kHeadMagic || ReadU8(*head, 4) != kHeadMarker)
        RaiseCorrupt();
    if (ReadU8(*head, 5) > kNewestHeadVersion)
        throw ERexFailure(kREXError_REX2FileTooNew);
}

struct TGlob {
    std::uint32_t Bars, Beats, Numerator, Denominator, GateSensitivity, Gain, Tempo;
    bool SilenceSelected;
};

TGlob ReadGlob(const std::optional<TRexBytes>& glob) {
    if (!glob || glob->size() < 22)
        RaiseCorrupt();
    const TRexBytes g = *glob;
    TGlob result{ReadU16BE(g, 4),  ReadU8(g, 6),     ReadU8(g, 7),     ReadU8(g, 8),
                 ReadU16BE(g, 10), ReadU16BE(g, 12), ReadU32BE(g, 16), ReadU8(g, 21) != 0};
    if (result.Tempo == 0 || result.Numerator == 0 || result.Denominator == 0)
        RaiseCorrupt();
    return result;
}

struct TSinf {
    std::uint32_t Channels, BitDepth, SampleRate, TotalFrames, LoopStart, LoopEnd;
};

std::uint32_t BitDepthOfFormat(std::uint8_t format) {
    switch (format) {
    case 1:
        return 8;
    case 3:
        return 16;
    case 5:
        return 24;
    case 7:
        return 32;
    default:
        RaiseCorrupt();
    }
}

TSinf ReadSinf(const std::optional<TRexBytes>& sinf) {
    if (!sinf || sinf->size() < 18)
        RaiseCorrupt();
    const TRexBytes s = *sinf;
    TSinf result{ReadU8(s, 0),     BitDepthOfFormat(ReadU8(s, 1)),
                 ReadU32BE(s, 2),  ReadU32BE(s, 6),
                 ReadU32BE(s, 10), ReadU32BE(s, 14)};
    if ((result.Channels != 1 && result.Channels != 2) || result.SampleRate == 0 ||
        result.SampleRate > 1000000 || result.LoopStart > result.LoopEnd ||
        result.LoopEnd > result.TotalFrames)
        RaiseCorrupt();
    return result;
}

std::vector<TRex2Slice> ReadSlices(const std::vector<TRexBytes>& entries) {
    std::vector<TRex2Slice> slices;
    slices.reserve(entries.size());
    for (TRexBytes entry : entries) {
        if (entry.size() < 11)
            RaiseCorrupt();
        slices.push_back(
            TRex2Slice{ReadU32BE(entry, 0), ReadU32BE(entry, 4), (ReadU8(entry, 10) & 0x04) != 0});
    }
    return slices;
}

// The "silence selected slices" switch alone does not silence them: a sample with the
// switch on and a selected slice, but no gate, is known to play that slice.
bool SilencesSelectedSlices(const TGlob& glob) {
    return glob.SilenceSelected && glob.GateSensitivity != 0;
}

} // namespace

TRexLoop ReadRex2Loop(TRexBytes file) {
    if (!HasId(file, 0, "CAT ") || !HasId(file, 8, "REX2"))
        RaiseCorrupt();
    const std::uint32_t size = ReadU32BE(file, 4);
    // The container is the whole file (a pad byte aside): more bytes after it means its
    // size is wrong or something was spliced in.
    if (size < 4 || file.size() - 8 - size > 1)
        RaiseCorrupt();
    TRex2Chunks found;
    CollectChunks(SubBytes(file, 12, size - 4), 1, found);

    CheckHead(found.Head);
    const TGlob glob = ReadGlob(found.Glob);
    const TSinf sinf = ReadSinf(found.Sinf);
    if (!found.Sdat)
        RaiseCorrupt();
    // Every sample costs the decoder at least one bit, so more frames than bits is a lie
    // that would otherwise make us allocate for audio that is not there.
    if (std::uint64_t(sinf.TotalFrames) * sinf.Channels > std::uint64_t(found.Sdat->size()) * 8)
        RaiseCorrupt();

    const std::uint64_t ppq = (std::uint64_t(glob.Bars) * glob.Numerator + glob.Beats) * kRexTicksPerQuarter;
    if (ppq == 0)
        throw ERexFailure(kREXError_FileHasZeroLoopLength);
    if (ppq > UINT32_MAX)
        RaiseCorrupt();
    TRex2Layout layout =
        LayOutRex2Loop(ReadSlices(found.Slices), sinf.LoopStart, sinf.LoopEnd, SilencesSelectedSlices(glob));
    const std::uint32_t loopFrames = layout.RegionEnd - layout.RegionStart;
    if (loopFrames == 0)
        throw ERexFailure(kREXError_FileHasZeroLoopLength);

    TRexLoop loop;
    loop.Info.Channels = sinf.Channels;
    loop.Info.SampleRate = sinf.SampleRate;
    loop.Info.SliceCount = layout.SliceCount;
    loop.Info.Tempo = glob.Tempo;
    loop.Info.OriginalTempo = OriginalTempoOf(std::uint32_t(ppq), sinf.SampleRate, loopFrames);
    loop.Info.PPQLength = std::uint32_t(ppq);
    loop.Info.TimeSigNom = glob.Numerator;
    loop.Info.TimeSigDenom = glob.Denominator;
    loop.Info.BitDepth = sinf.BitDepth;
    if (loop.Info.OriginalTempo == 0)
        RaiseCorrupt();
    loop.Gain = glob.Gain;
    loop.TotalFrames = sinf.TotalFrames;
    loop.Encoding = TRexEncoding::Compressed;
    loop.Audio = *found.Sdat;
    loop.Segments = std::move(layout.Segments);
    return loop;
}
