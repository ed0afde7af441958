/*
 * Finds the "acid" chunk of a RIFF/WAVE file and copies its tempo, time signature, root note and
 * beat count into a TAcidInfo. TChunkReader reads up to the first 512 bytes once, at construction.
 * It serves later reads from that buffer when they fit and reads the file otherwise.
 * GetInfoFromFile checks the 12-byte RIFF/WAVE header, then walks 8-byte chunk headers from offset
 * 12. It stops at the acid chunk, at the end of the file or at the skip limit.
 */
#include "scan/Acid.h"

#include "core/FormatText.h"
#include "core/RegularFile.h"

#include <QtEndian>
#include <algorithm>
#include <cerrno>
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
    // The stored bits are reinterpreted as a float through memcpy; NaN or infinity become 0.
    info.Tempo = std::isfinite(tempo) ? tempo : 0.0f;
    info.TimeSigNumerator = Word(chunk + 16);
    info.TimeSigDenominator = Word(chunk + 18);
    // Bit 0x02 of the first double word marks a root note; without it, RootNote keeps the caller's
    // value.
    if (DoubleWord(chunk) & 0x02)
        info.RootNote = Word(chunk + 4);
    info.NumBeats = int32_t(DoubleWord(chunk + 12));
}

// The file's first bytes, read at once: the chunk headers of most WAV files lie
// there, so walking them costs no further reads.
constexpr qint64 HeadSize = 512;

class TChunkReader {
public:
    explicit TChunkReader(const QString& fileName)
        : FFileName(fileName), FFile(TRegularFile::Open(fileName)) {
        if (!FFile.IsOpen())
            throw EInOutError(QStringLiteral("Unable to open '%1': %2").arg(fileName, FFile.ErrorText()));
        // For a file shorter than 512 bytes, FHeadLength is the file's size.
        FHeadLength = FFile.ReadAt(0, FHead, std::min(HeadSize, FFile.Size()));
        if (FHeadLength < 0)
            ThrowReadError();
    }

    qint64 Size() const { return FFile.Size(); }

    // Exactly count bytes at position, which the caller has checked lie within the file.
    void Read(qint64 position, char* buffer, qint64 count) const {
        // With a 512-byte head, a 24-byte read at 480 ends at 504 and is copied from memory; at
        // 500 it ends at 524 and goes to the file.
        if (position + count <= FHeadLength) {
            std::memcpy(buffer, FHead + position, size_t(count));
            return;
        }
        if (FFile.ReadAt(position, buffer, count) != count)
            ThrowReadError();
    }

private:
    [[noreturn]] void ThrowReadError() const {
        throw EInOutError(QStringLiteral("Unable to read '%1': %2")
                              .arg(FFileName, QString::fromLocal8Bit(std::strerror(errno))));
    }

    QString FFileName;
    TRegularFile FFile;
    char FHead[HeadSize];
    qint64 FHeadLength = 0;
};

} // namespace

bool TAcid::GetInfoFromFile(const QString& Filename, TAcidInfo& AcidInfo) {
    const TChunkReader file(Filename);
    const qint64 size = file.Size();
    const auto invalidWav = [&] {
        return EAcidInvalidWavFormat(
            FormatText(QStringLiteral("File %s is not a valid WAV file."), {Filename}));
    };
    if (size < 12)
        throw invalidWav();
    char header[12];
    file.Read(0, header, sizeof(header));
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        throw invalidWav();

    qint64 position = 12;
    int skipped = 0;
    while (position < size) {
        if (size - position < 8)
            return false;
        char chunkHeader[8];
        file.Read(position, chunkHeader, sizeof(chunkHeader));
        position += 8;
        // The size is read as signed 32-bit, so values above 0x7FFFFFFF become negative.
        const qint64 chunkSize = int32_t(DoubleWord(chunkHeader + 4));
        if (std::memcmp(chunkHeader, "acid", 4) != 0) {
            // After 100 non-acid chunks the walk gives up and returns false, which bounds the work
            // on a file of many tiny chunks.
            if (++skipped >= MaxSkippedChunks)
                return false;
            // RIFF chunks are padded to an even length, so a 7-byte chunk moves the position by 8.
            position += chunkSize + (chunkSize & 1);
            // A negative size could point before the file: nothing sensible follows.
            if (position < 0)
                return false;
            continue;
        }
        // An acid chunk of the wrong size raises, whereas a missing one returns false.
        if (chunkSize != AcidChunkSize)
            throw EAcidInvalidAcidChunk(
                FormatText(QStringLiteral("File %s contains invalid Acid information."), {Filename}));
        // A truncated acid chunk returns false and leaves AcidInfo untouched.
        if (size - position < AcidChunkSize)
            return false;
        char chunk[AcidChunkSize];
        file.Read(position, chunk, AcidChunkSize);
        FillFromChunk(chunk, AcidInfo);
        return true;
    }
    return false;
}
