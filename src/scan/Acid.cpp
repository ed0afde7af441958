#include "scan/Acid.h"

#include "core/FormatText.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

constexpr int MaxSkippedChunks = 100;
constexpr qint64 AcidChunkSize = 24;

uint16_t Word(const char* data) {
    return qFromLittleEndian<uint16_t>(data);
}
uint32_t DoubleWord(const char* data) {
    return qFromLittleEndian<uint32_t>(data);
}

void FillFromChunk(const char* chunk, TAcidInfo& info) {
    float tempo = 0;
    const uint32_t tempoBits = DoubleWord(chunk + 20);
    std::memcpy(&tempo, &tempoBits, sizeof(tempo));
    info.Tempo = std::isfinite(tempo) ? tempo : 0.0f;
    info.TimeSigNumerator = Word(chunk + 16);
    info.TimeSigDenominator = Word(chunk + 18);
    if (DoubleWord(chunk) & 0x02)
        info.RootNote = Word(chunk + 4);
    info.NumBeats = int32_t(DoubleWord(chunk + 12));
}

QByteArray ReadExactly(QFile& file, qint64 count) {
    const QByteArray bytes = file.read(count);
    if (bytes.size() != count)
        throw EInOutError(QStringLiteral("Unable to read '%1': %2").arg(file.fileName(), file.errorString()));
    return bytes;
}

} // namespace

bool TAcid::GetInfoFromFile(const QString& Filename, TAcidInfo& AcidInfo) {
    QFile file(Filename);
    if (!QFileInfo(Filename).isFile() || !file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to open '%1': %2").arg(Filename, file.errorString()));
    const qint64 size = file.size();
    const auto invalidWav = [&] {
        return EAcidInvalidWavFormat(
            FormatText(QStringLiteral("File %s is not a valid WAV file."), {Filename}));
    };
    if (size < 12)
        throw invalidWav();
    const QByteArray header = ReadExactly(file, 12);
    if (!header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        throw invalidWav();

    qint64 position = 12;
    int skipped = 0;
    while (position < size) {
        if (size - position < 8)
            return false;
        const QByteArray chunkHeader = ReadExactly(file, 8);
        position += 8;
        const qint64 chunkSize = int32_t(DoubleWord(chunkHeader.constData() + 4));
        if (!chunkHeader.startsWith("acid")) {
            if (++skipped >= MaxSkippedChunks)
                return false;
            position += chunkSize + (chunkSize & 1);
            // A negative size could point before the file: nothing sensible follows.
            if (position < 0 || !file.seek(std::min(position, size)))
                return false;
            continue;
        }
        if (chunkSize != AcidChunkSize)
            throw EAcidInvalidAcidChunk(
                FormatText(QStringLiteral("File %s contains invalid Acid information."), {Filename}));
        if (size - position < AcidChunkSize)
            return false;
        FillFromChunk(ReadExactly(file, AcidChunkSize).constData(), AcidInfo);
        return true;
    }
    return false;
}
