/*
 * Walks an Ogg file's page headers from offset 0. It checks that every page carries the first
 * page's serial number and that no later page begins a stream. It stops at a cut page, and it
 * answers false when not even the first page header can be read.
 */
#include "audio/OggPages.h"

#include "core/RegularFile.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 PageHeaderSize = 27;

uint32_t LittleEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

bool OggHoldsOneStream(const TRegularFile& file) {
    unsigned char header[PageHeaderSize];
    unsigned char lacing[255];
    bool first = true;
    uint32_t serial = 0;
    // A page is 27 header bytes, then header[26] lacing bytes whose sum is the body size. For
    // example, lacing values 255, 255 and 10 give a 520-byte body, so the next page starts 27 + 3
    // + 520 = 550 bytes further on.
    for (qint64 position = 0; position < file.Size();) {
        if (file.ReadAt(position, reinterpret_cast<char*>(header), PageHeaderSize) != PageHeaderSize)
            break; // a cut last page: the pages before it still tell
        if (std::memcmp(header, "OggS", 4) != 0)
            return false;
        // A stream that begins after the first page, or beside it, is a second one.
        const bool beginsStream = header[5] & 0x02;
        const uint32_t pageSerial = LittleEndian32(header + 14);
        if (!first && (beginsStream || pageSerial != serial))
            return false;
        first = false;
        serial = pageSerial;
        const int segments = header[26];
        if (file.ReadAt(position + PageHeaderSize, reinterpret_cast<char*>(lacing), segments) != segments)
            break;
        qint64 body = 0;
        for (int i = 0; i < segments; ++i)
            body += lacing[i];
        position += PageHeaderSize + segments + body;
    }
    // True once at least one page header was read and every page read so far passed.
    return !first;
}
