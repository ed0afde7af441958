/*
 * Tests TAcid::GetInfoFromFile against RIFF/WAVE files built by hand. Little-endian helpers and
 * Chunk frame payloads, AcidData lays out the 24-byte acid payload, and Wave adds the RIFF header.
 * AcidFixture writes each buffer to a file whose name holds apostrophes and a non-ASCII letter,
 * then reads it back. The cases cover where the acid chunk may lie, when the root note and tempo
 * are taken, which files return false and leave the info unchanged, and which raise an error
 * carrying the file name.
 */
#include "scan/Acid.h"

#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

QByteArray Le32(uint32_t value) {
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Le16(uint16_t value) {
    QByteArray bytes(2, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// declaredSize lets a case claim a size that differs from the data. Padding still follows the real
// data length.
QByteArray Chunk(const char* id, const QByteArray& data, int declaredSize = -1) {
    QByteArray chunk =
        QByteArray(id, 4) + Le32(uint32_t(declaredSize < 0 ? data.size() : declaredSize)) + data;
    if (data.size() % 2)
        chunk += '\0';
    return chunk;
}

QByteArray AcidData(uint32_t flags, uint16_t root, int32_t beats, uint16_t meter1, uint16_t meter2,
                    float tempo) {
    uint32_t tempoBits = 0;
    // Copies the float's bits unchanged, so NaN and the infinities reach the file as they are.
    std::memcpy(&tempoBits, &tempo, 4);
    // Field order: flags, root, a 16-bit zero, a 32-bit zero, beats, meter1, meter2 and tempo,
    // giving 4 + 2 + 2 + 4 + 4 + 2 + 2 + 4 = 24 bytes, the size used by the truncated cases below.
    return Le32(flags) + Le16(root) + Le16(0) + Le32(0) + Le32(uint32_t(beats)) + Le16(meter1) +
           Le16(meter2) + Le32(tempoBits);
}

QByteArray Wave(const QByteArray& chunks) {
    // The RIFF size is 4 for "WAVE" plus the chunks that follow it.
    return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

const QByteArray Format = Chunk("fmt ", QByteArray(16, '\1'));

struct AcidFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("loop 'ü'.wav"));

    // Returns the reader's result. Exceptions from the reader pass through to the test.
    bool Read(const QByteArray& bytes, TAcidInfo& info) {
        WriteWholeFile(path, bytes);
        return TAcid::GetInfoFromFile(path, info);
    }
};

} // namespace

TEST_F(AcidFixture, FindsTheChunkWhereverItLies) {
    const QByteArray acid = Chunk("acid", AcidData(0x03, 57, 8, 4, 4, 126.5f));
    const struct {
        const char* Name;
        QByteArray Before;
    } layouts[] = {
        {"past odd-sized chunks", Chunk("data", QByteArray(7, 'x'))},
        {"header across the first 512 bytes", Chunk("data", QByteArray(464, 'x'))},
        {"past a long data chunk", Chunk("data", QByteArray(70000, 'x'))},
    };
    for (const auto& layout : layouts) {
        TAcidInfo info;
        ASSERT_TRUE(Read(Wave(Format + layout.Before + acid), info)) << layout.Name;
        EXPECT_FLOAT_EQ(info.Tempo, 126.5f) << layout.Name;
        EXPECT_EQ(info.TimeSigNumerator, 4) << layout.Name;
        EXPECT_EQ(info.TimeSigDenominator, 4) << layout.Name;
        EXPECT_EQ(info.RootNote, 57) << layout.Name;
        EXPECT_EQ(info.NumBeats, 8) << layout.Name;
    }
}

TEST_F(AcidFixture, RootNoteOnlyWhenFlaggedAndTempoOnlyWhenFinite) {
    const float notFinite[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (float tempo : notFinite) {
        TAcidInfo info;
        info.RootNote = 99; // the caller's value stays
        // Flags 0x01 lack the 0x02 bit that the first test's 0x03 has, so root 60 is not taken.
        ASSERT_TRUE(Read(Wave(Format + Chunk("acid", AcidData(0x01, 60, 4, 7, 8, tempo))), info));
        // A non-finite tempo reads as 0, while the meter is still taken.
        EXPECT_EQ(info.Tempo, 0.0f);
        EXPECT_EQ(info.RootNote, 99);
        EXPECT_EQ(info.TimeSigNumerator, 7);
        EXPECT_EQ(info.TimeSigDenominator, 8);
    }
}

TEST_F(AcidFixture, FilesWithoutAUsableChunkReadFalseAndLeaveTheInfoAlone) {
    QByteArray ninetyNine, hundred;
    // Format plus 98 junk chunks puts 99 chunks before acid. hundred adds one more, and there the
    // acid chunk is no longer found.
    for (int i = 0; i < 98; ++i)
        ninetyNine += Chunk("junk", QByteArray(2, 'j'));
    hundred = ninetyNine + Chunk("junk", QByteArray(2, 'j'));
    const QByteArray acid = Chunk("acid", AcidData(2, 1, 1, 4, 4, 90));
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        bool Found;
    } cases[] = {
        {"header only", Wave({}), false},
        {"no acid", Wave(Format + Chunk("data", "abcd")), false},
        {"acid header at the very end", Wave(Format + QByteArray("acid") + Le32(24)), false},
        {"acid data cut short", Wave(Format + QByteArray("acid") + Le32(24) + QByteArray(10, 0)), false},
        {"truncated chunk header", Wave(Format + QByteArray("dat")), false},
        {"99 chunks before acid", Wave(Format + ninetyNine + acid), true},
        {"100 chunks before acid", Wave(Format + hundred + acid), false},
        {"size pointing backwards", Wave(QByteArray("back") + Le32(uint32_t(-64)) + acid), false},
        {"size beyond the end", Wave(QByteArray("huge") + Le32(0x7FFFFFFF) + acid), false},
    };
    for (const TCase& c : cases) {
        TAcidInfo info;
        // A value that no case writes, so any change to the info shows.
        info.Tempo = -1;
        EXPECT_EQ(Read(c.Bytes, info), c.Found) << c.Name;
        if (!c.Found) {
            EXPECT_EQ(info.Tempo, -1.0f) << c.Name;
        }
    }
}

TEST_F(AcidFixture, MalformedFilesRaiseWithTheFileName) {
    TAcidInfo info;
    // 28 payload bytes instead of 24: the chunk is found but rejected as invalid rather than
    // skipped.
    const QByteArray wrongSize = Wave(Format + Chunk("acid", AcidData(2, 1, 1, 4, 4, 90) + QByteArray(4, 0)));
    for (const QByteArray& bytes :
         {QByteArray("RIFF1234WAV"), QByteArray("RIFX") + Le32(4) + "WAVE",
          QByteArray("FORM") + Le32(4) + "AIFF", QByteArray("riff") + Le32(4) + "WAVE"}) {
        try {
            Read(bytes, info);
            ADD_FAILURE() << bytes.constData();
        } catch (const EAcidInvalidWavFormat& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("File %1 is not a valid WAV file.").arg(path));
        }
    }
    try {
        Read(wrongSize, info);
        ADD_FAILURE();
    } catch (const EAcidInvalidAcidChunk& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File %1 contains invalid Acid information.").arg(path));
    }
    // A missing file and a directory both raise EInOutError rather than returning false.
    EXPECT_THROW(TAcid::GetInfoFromFile(dir.filePath(QStringLiteral("missing.wav")), info), EInOutError);
    EXPECT_THROW(TAcid::GetInfoFromFile(dir.path(), info), EInOutError);
}
