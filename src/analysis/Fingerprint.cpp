/*
 * Hashes decoded audio with SHA-1 over one byte of channel count followed by every sample rounded
 * to a 16-bit integer, keeping the first 8 bytes of the digest. FileFingerprint decodes a file
 * whole and returns an empty array when decoding raises Exception.
 */
#include "analysis/Fingerprint.h"

#include "audio/QuietDecoderLog.h"
#include "core/Exception.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int16_t To16Bits(float value) {
    // Scales by 32768 and rounds, clamping so 1.0 becomes 32767 while -1.0 stays -32768.
    return int16_t(std::clamp<long>(std::lrint(double(value) * 32768.0), -32768, 32767));
}

} // namespace

QByteArray AudioFingerprint(const TDecodedSample& sample) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const uint8_t channels = uint8_t(sample.Channels);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&channels), 1));
    constexpr size_t Block = 4096;
    // Samples are packed in blocks of 4096 to bound this stack buffer, low byte first, so the
    // bytes hashed do not depend on the host's byte order.
    uint8_t bytes[Block * 2];
    for (size_t start = 0; start < sample.Interleaved.size(); start += Block) {
        const size_t count = std::min(Block, sample.Interleaved.size() - start);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t value = uint16_t(To16Bits(sample.Interleaved[start + i]));
            bytes[2 * i] = uint8_t(value & 0xff);
            bytes[2 * i + 1] = uint8_t(value >> 8);
        }
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(2 * count)));
    }
    return hash.result().left(8);
}

QByteArray FileFingerprint(const TAudioDecoders& decoders, const QString& path) {
    const TQuietDecoderLog quiet; // a file that cannot be read is simply not recognised
    try {
        return AudioFingerprint(DecodeSample(decoders, path));
    } catch (const Exception&) {
        return {};
    }
}
