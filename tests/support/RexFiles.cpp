/*
 * Builds REX2 and AIFF-based REX files byte by byte for tests. Small helpers turn numbers into
 * big-endian bytes, RexChunk and RexCat wrap payloads into IFF chunks and CAT lists, and the field
 * structs build each chunk's payload from their public members. TRex2Fields::SetAudio fills the
 * sound fields and SDAT through EncodeRex2Audio, and File nests the chunks in a CAT REX2.
 * TRexAiffFields builds COMM, SSND, an optional MARK and an APPL payload, and FileWith wraps them
 * in a FORM AIFF.
 */
#include "support/RexFiles.h"

#include "support/RexEncoder.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <stdexcept>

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

// The SINF sample format codes 1, 3 and 5 are 8, 16 and 24 bits.
std::uint8_t FormatOfBitDepth(std::uint32_t bitDepth) {
    if (bitDepth != 8 && bitDepth != 16 && bitDepth != 24)
        throw std::invalid_argument("REX2 audio is 8, 16 or 24 bits here");
    // 8, 16 and 24 give 8/4-1 = 1, 16/4-1 = 3 and 24/4-1 = 5.
    return std::uint8_t(bitDepth / 4 - 1);
}

// A whole positive sample rate as the 80-bit extended float of AIFF.
QByteArray ExtendedRate(std::uint32_t rate) {
    // The exponent is the index of the top set bit, so rate must be nonzero: for 44100, bit_width
    // is 16 and the exponent is 15, so 16383 + 15 = 16398 is written and the mantissa is 44100 <<
    // 16, with its top bit at bit 31.
    const int exponent = std::bit_width(rate) - 1;
    return U16(std::uint16_t(16383 + exponent)) + U32(rate << (31 - exponent)) + U32(0);
}

// A Pascal string padded to an even length, count byte included.
QByteArray PascalString(const QByteArray& text) {
    // The count byte holds text.size() cast to 8 bits; "Loop start" is 10 bytes, 11 with the
    // count, padded to 12.
    QByteArray bytes = U8(std::uint8_t(text.size())) + text;
    if (bytes.size() % 2)
        bytes += '\0';
    return bytes;
}

// The APPL payload: signature, then zeros up to size with values placed at their offsets.
QByteArray ApplPayload(const char* signature, qsizetype size) {
    QByteArray payload(size, '\0');
    // Later replace calls overwrite bytes of the same length, so the payload keeps the size given
    // here.
    payload.replace(0, 4, QByteArray(signature, 4));
    return payload;
}

} // namespace

QByteArray RexChunk(const char* id, const QByteArray& payload) {
    // The size field counts the payload only, never the pad byte.
    QByteArray chunk = QByteArray(id, 4) + U32(std::uint32_t(payload.size())) + payload;
    if (payload.size() % 2)
        chunk += '\0';
    return chunk;
}

QByteArray RexCat(const char* type, const QByteArray& chunks) {
    // The CAT payload starts with its 4-byte type, so the CAT size includes it.
    return RexChunk("CAT ", QByteArray(type, 4) + chunks);
}

void TRex2Fields::SetAudio(const std::vector<std::int32_t>& samples, std::uint8_t channels,
                           std::uint32_t bitDepth) {
    Channels = channels;
    Format = FormatOfBitDepth(bitDepth);
    // Frames are samples divided by channels; SetAudio makes the loop run from frame 0 to the last
    // frame.
    TotalFrames = std::uint32_t(samples.size() / channels);
    LoopStart = 0;
    LoopEnd = TotalFrames;
    Sdat = EncodeRex2Audio(samples, channels);
}

QByteArray TRex2Fields::Head() const {
    return U32(0x490CF18D) + U8(0xBC) + U8(Version);
}

QByteArray TRex2Fields::Glob() const {
    // These two GLOB bytes are fixed rather than taken from the struct's fields.
    const std::uint8_t analysisSensitivity = 50, transmitAsSlices = 1;
    return U32(std::uint32_t(Slices.size())) + U16(Bars) + U8(Beats) + U8(Numerator) + U8(Denominator) +
           U8(analysisSensitivity) + U16(GateSensitivity) + U16(Gain) + U16(0) + U32(Tempo) +
           U8(transmitAsSlices) + U8(SilenceSelected ? 1 : 0);
}

QByteArray TRex2Fields::Sinf() const {
    return U8(Channels) + U8(Format) + U32(SampleRate) + U32(TotalFrames) + U32(LoopStart) + U32(LoopEnd);
}

QByteArray TRex2Fields::File() const {
    QByteArray slices;
    for (const TRex2Slice& slice : Slices)
        slices += RexChunk("SLCE", U32(slice.Start) + U32(slice.Length) + U16(0x7FFF) +
                                       U8(slice.Selected ? 0x04 : 0x00));
    // The SLCL list is left out entirely when there are no slices.
    return RexCat("REX2", RexChunk("HEAD", Head()) + RexChunk("GLOB", Glob()) +
                              (Slices.empty() ? QByteArray() : RexCat("SLCL", slices)) +
                              RexChunk("SINF", Sinf()) + RexChunk("SDAT", Sdat));
}

QByteArray TRexAiffFields::Comm() const {
    const std::uint32_t frames = std::uint32_t(Audio.size() / Channels);
    return U16(Channels) + U32(frames) + U16(Bits) + ExtendedRate(SampleRate);
}

QByteArray TRexAiffFields::Ssnd() const {
    QByteArray pcm;
    const int width = Bits / 8;
    // Shifting moves the sample's low width bytes to the top of the word, and first(width) keeps
    // them big-endian: at 16 bits, -1000 is 0xFFFFFC18, becomes 0xFC180000, and gives FC 18.
    for (std::int32_t sample : Audio)
        pcm += U32(std::uint32_t(sample) << (32 - 8 * width)).first(width);
    // SSND's offset and block size are both written as zero, ahead of the sample data.
    return U32(0) + U32(0) + pcm;
}

QByteArray TRexAiffFields::Mark() const {
    if (!Loop)
        return {};
    // Marker count 2, then marker 1 at the loop start and marker 2 at the loop end.
    return U16(2) + U16(1) + U32(Loop->first) + PascalString("Loop start") + U16(2) + U32(Loop->second) +
           PascalString("Loop end");
}

QByteArray TRexAiffFields::Rex1Appl() const {
    // The header area is 1020 bytes and each slice adds a 12-byte record after it.
    QByteArray payload = ApplPayload("REX ", 1020 + 12 * qsizetype(Rex1Slices.size()));
    // 4 + 2 + 4 + 2 + 4 = 16 bytes; the default PpqLength of 61440 is written as 3840.
    payload.replace(4, 16,
                    U32(0xD1D1D1DA) + U16(0x0100) + U32(PpqLength / 16) +
                        U16(std::uint16_t(Rex1Slices.size())) + U32(Tempo));
    for (std::size_t i = 0; i < Rex1Slices.size(); ++i) {
        const TRex1Slice& slice = Rex1Slices[i];
        payload.replace(1020 + 12 * qsizetype(i), 12,
                        U32(slice.Frame) + U32(slice.Length) + U32(slice.Position));
    }
    return payload;
}

QByteArray TRexAiffFields::RecycleAppl() const {
    QByteArray payload = ApplPayload("ReCy", 256);
    // 4 + 2 + 1 + 1 + 1 + 1 + 4 = 14 bytes.
    payload.replace(4, 14,
                    U32(0xD1DADED0) + U16(0x0100) + U8(Numerator) + U8(Denominator) +
                        U8(LoopLengthSet ? 1 : 0) + U8(0) + U32(Tempo));
    // The slice count sits at offset 0xA2 (162).
    payload.replace(0xA2, 2, U16(SliceCount));
    return payload;
}

QByteArray TRexAiffFields::FileWith(const QByteArray& appl) const {
    // MARK is added only when Loop is set, matching Mark returning nothing otherwise.
    return AiffForm(RexChunk("COMM", Comm()) + RexChunk("SSND", Ssnd()) +
                    (Loop ? RexChunk("MARK", Mark()) : QByteArray()) + RexChunk("APPL", appl));
}

QByteArray AiffForm(const QByteArray& chunks) {
    // The FORM size counts the 4-byte "AIFF" type plus all chunks.
    return QByteArray("FORM", 4) + U32(std::uint32_t(chunks.size() + 4)) + QByteArray("AIFF", 4) + chunks;
}

QByteArray TwoSecondRex2Loop() {
    std::vector<std::int32_t> samples(2 * 88200);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int32_t(std::lround(8000 * std::sin(double(i / 2) / 20.0 + double(i % 2))));
    TRex2Fields fields;
    fields.SetAudio(samples, 2, 16);
    return fields.File();
}
