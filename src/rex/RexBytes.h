#pragma once

#include "rex/RexResult.h"

#include <cstddef>
#include <cstdint>
#include <span>

using TRexBytes = std::span<const std::uint8_t>;

// Big-endian reads that never leave the span: a read past its end means the
// file is truncated or lies about its sizes, so it raises "corrupt".
inline TRexBytes SubBytes(TRexBytes bytes, std::size_t offset, std::size_t count) {
    if (offset > bytes.size() || count > bytes.size() - offset)
        RaiseCorrupt();
    return bytes.subspan(offset, count);
}

inline std::uint8_t ReadU8(TRexBytes bytes, std::size_t offset) {
    return SubBytes(bytes, offset, 1)[0];
}

inline std::uint16_t ReadU16BE(TRexBytes bytes, std::size_t offset) {
    const TRexBytes b = SubBytes(bytes, offset, 2);
    return std::uint16_t((b[0] << 8) | b[1]);
}

inline std::uint32_t ReadU32BE(TRexBytes bytes, std::size_t offset) {
    const TRexBytes b = SubBytes(bytes, offset, 4);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

// True when the span holds the four characters of a chunk or type id at offset.
inline bool HasId(TRexBytes bytes, std::size_t offset, const char (&id)[5]) {
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (bytes[offset + i] != std::uint8_t(id[i]))
            return false;
    return true;
}

// One chunk of an IFF-style file: a four-character id and its payload.
struct TRexChunk {
    std::uint32_t Id = 0;
    TRexBytes Payload;
};

constexpr std::uint32_t ChunkId(const char (&id)[5]) {
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

// Splits a chunk list into chunks: id, u32 payload size, payload, a pad byte after an
// odd size. A payload that does not fit raises "corrupt"; the last chunk's pad byte
// may be missing, as some writers leave it out.
template <typename TVisit> void ForEachChunk(TRexBytes list, TVisit&& visit) {
    std::size_t offset = 0;
    while (offset < list.size()) {
        const std::uint32_t id = ReadU32BE(list, offset);
        const std::uint32_t size = ReadU32BE(list, offset + 4);
        visit(TRexChunk{id, SubBytes(list, offset + 8, size)});
        offset += 8 + std::size_t(size) + (size & 1);
    }
}
