/*
 * Builds REX2 test files as bytes, with every integer big-endian. RexChunk frames a payload as a
 * 4-byte id, a 32-bit length and the payload, and RexCat wraps chunks in a "CAT " chunk after a
 * 4-byte type. TRex2Fields turns its fields into the HEAD, GLOB and SINF payloads and, through
 * File, puts them in a REX2 container in that order, followed by SDAT.
 */
#include "RexTestFiles.h"

#include <QtEndian>

namespace {

QByteArray U32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray U16(std::uint16_t value) {
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray U8(std::uint8_t value) {
    return QByteArray(1, char(value));
}

} // namespace

QByteArray RexChunk(const char* id, const QByteArray& payload) {
    QByteArray chunk = QByteArray(id, 4) + U32(std::uint32_t(payload.size())) + payload;
    // The length field keeps the real payload size, and one zero byte pads an odd payload: a
    // 7-byte payload gives 4 + 4 + 7 + 1 = 16 bytes.
    if (payload.size() % 2)
        chunk += '\0';
    return chunk;
}

QByteArray RexCat(const char* type, const QByteArray& chunks) {
    return RexChunk("CAT ", QByteArray(type, 4) + chunks);
}

QByteArray TRex2Fields::Head() const {
    return U32(0x490CF18D) + U8(0xBC) + U8(Version);
}

QByteArray TRex2Fields::Glob() const {
    return U32(0) + U16(Bars) + U8(Beats) + U8(Numerator) + U8(Denominator) + U8(0) + U16(0) + U16(1000) +
           U16(0) + U32(Tempo) + U16(0x0100);
}

QByteArray TRex2Fields::Sinf() const {
    return U8(Channels) + U8(Format) + U32(SampleRate) + U32(TotalFrames) + U32(LoopStart) + U32(LoopEnd);
}

QByteArray TRex2Fields::File() const {
    return RexCat("REX2", RexChunk("HEAD", Head()) + RexChunk("GLOB", Glob()) + RexChunk("SINF", Sinf()) +
                              RexChunk("SDAT", Sdat));
}
