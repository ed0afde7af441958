/*
 * Builds a 16-bit PCM WAV file in memory and writes it through a QSaveFile: a 44-byte header
 * followed by the samples in little-endian order. SaveToFile checks LastIndex and keeps only the
 * first LastIndex+1 values. Header fills the fixed RIFF, fmt and data fields from the channel
 * count, sample rate and value count, and LittleEndianSamples converts the values. A failure to
 * open, write or commit raises EFCreateError.
 */
#include "rex/WAVWriter.h"

#include "core/CclCheck.h"
#include "core/FileStreamErrors.h"
#include "core/FormatText.h"

#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 44;

// Copies the four tag characters without the terminating zero; the array reference only accepts a
// literal of exactly four characters.
void Put(QByteArray& header, std::size_t offset, const char (&text)[5]) {
    std::memcpy(header.data() + offset, text, 4);
}

template <typename T> void Put(QByteArray& header, std::size_t offset, T value) {
    qToLittleEndian(value, header.data() + offset);
}

QByteArray Header(std::uint16_t channels, std::uint32_t sampleRate, std::uint32_t valueCount) {
    const std::uint16_t blockAlign = std::uint16_t(channels * 2);
    QByteArray header(kHeaderSize, '\0');
    Put(header, 0, "RIFF");
    // The RIFF size counts the file minus the 8 bytes of "RIFF" and this field: 36 header bytes
    // plus 2 per value, so 1000 values give 2036.
    Put(header, 4, std::uint32_t(2 * valueCount + 36));
    Put(header, 8, "WAVE");
    Put(header, 12, "fmt ");
    Put(header, 16, std::uint32_t(16));
    Put(header, 20, std::uint16_t(1));
    Put(header, 22, channels);
    Put(header, 24, sampleRate);
    // Byte rate is the sample rate times the block align; for stereo at 44100 Hz, blockAlign is 4
    // and the byte rate is 176400.
    Put(header, 28, std::uint32_t(sampleRate * blockAlign));
    Put(header, 32, blockAlign);
    Put(header, 34, std::uint16_t(16));
    Put(header, 36, "data");
    Put(header, 40, std::uint32_t(2 * valueCount));
    return header;
}

QByteArray LittleEndianSamples(std::span<const std::int16_t> samples) {
    QByteArray data(qsizetype(samples.size() * 2), '\0');
    // An empty span may have no data at all, and the copy must not be given a null pointer.
    if (!samples.empty())
        qToLittleEndian<std::int16_t>(samples.data(), qsizetype(samples.size()), data.data());
    return data;
}

} // namespace

void TWAVWriter::SaveToFile(const QString& FileName, std::uint16_t Channels, std::uint32_t SampleRate,
                            std::span<const std::int16_t> Samples, std::int32_t LastIndex) {
    // LastIndex -1 is allowed and gives an empty data chunk; the upper bound keeps first() within
    // the span.
    TChCheck::IsBetweenOrEqualTo(LastIndex, -1, int(Samples.size()) - 1, QStringLiteral("LastIndex"));
    const std::span<const std::int16_t> values = Samples.first(std::size_t(LastIndex + 1));
    // Written beside the target and moved over it at the end, so a failed write never
    // leaves a half-written file that the audio engine would then open.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(
            FormatText(QStringLiteral("Cannot create file \"%s\". %s"), {FileName, file.errorString()}));
    const QByteArray header = Header(Channels, SampleRate, std::uint32_t(values.size()));
    const QByteArray data = LittleEndianSamples(values);
    // The checks short-circuit, so a short write skips commit and the target file is left as it
    // was.
    if (file.write(header) != header.size() || file.write(data) != data.size() || !file.commit())
        throw EFCreateError(
            FormatText(QStringLiteral("Cannot write file \"%s\". %s"), {FileName, file.errorString()}));
}
