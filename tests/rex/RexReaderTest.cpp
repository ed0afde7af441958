#include "RexTestFiles.h"
#include "core/FileStreamErrors.h"
#include "rex/Rex.h"
#include "rex/RexLibrary.h"
#include "support/TestPaths.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

TRexResult InfoCode(const QByteArray& file, TREXInfo* info = nullptr) {
    TREXInfo scratch;
    return REXGetInfoFromBuffer(std::size_t(file.size()), file.constData(), sizeof(TREXInfo),
                                info ? info : &scratch);
}

struct TInfoCase {
    const char* File;
    TREXInfo Expected;
};

} // namespace

// Channels, rate, slices, tempo, original tempo, PPQ length, time signature, bit depth.
TEST(RexInfo, SampleFilesGiveTheirFacts) {
    const TInfoCase cases[] = {
        {"rex/120Stereo.rx2", {2, 44100, 9, 120000, 120000, 61440, 4, 4, 16}},
        // The loop region 14363..113801 is 99438 frames for four beats.
        {"rex/120Mono.rx2", {1, 44100, 10, 120000, 106438, 61440, 4, 4, 16}},
        // Its single entry is a one-frame transient marker, not a slice; its 22044 frames
        // of four beats play at 120.032 BPM whatever tempo its header states.
        {"rex/100HasCreatorInfo.rx2", {1, 11025, 0, 100000, 120032, 61440, 4, 4, 16}},
        {"rex/120RexTest.rex", {1, 44100, 10, 120000, 120000, 61440, 4, 4, 16}},
        {"rex/120RcyTest.rcy", {1, 44100, 25, 120000, 120000, 61440, 4, 4, 16}},
    };
    TRex rex;
    for (const TInfoCase& c : cases) {
        SCOPED_TRACE(c.File);
        const TREXInfo info = rex.GetInfo(FixturePath(QString::fromUtf8(c.File)));
        EXPECT_EQ(info.Channels, c.Expected.Channels);
        EXPECT_EQ(info.SampleRate, c.Expected.SampleRate);
        EXPECT_EQ(info.SliceCount, c.Expected.SliceCount);
        EXPECT_EQ(info.Tempo, c.Expected.Tempo);
        EXPECT_EQ(info.OriginalTempo, c.Expected.OriginalTempo);
        EXPECT_EQ(info.PPQLength, c.Expected.PPQLength);
        EXPECT_EQ(info.TimeSigNom, c.Expected.TimeSigNom);
        EXPECT_EQ(info.TimeSigDenom, c.Expected.TimeSigDenom);
        EXPECT_EQ(info.BitDepth, c.Expected.BitDepth);
    }
}

// The scanner's length of a loop: its quarter notes at its tempo.
TEST(RexInfo, OneBarOfFourFourAt120LastsTwoSeconds) {
    const TREXInfo info = TRex().GetInfo(FixturePath(QStringLiteral("rex/120Stereo.rx2")));
    EXPECT_DOUBLE_EQ(60000.0 / (info.Tempo / 1000.0) * (info.PPQLength / 15360.0), 2000.0);
}

TEST(RexInfo, BrokenSampleFilesRaiseTheirMessage) {
    const struct {
        const char* File;
        int Code;
    } cases[] = {
        {"rex/ErrorCorrupt.rx2", 106},
        {"rex/ErrorCorrupt2.rx2", 106},
        {"rex/ErrorSyntheticGlobShort.rx2", 106},
        {"rex/ErrorSyntheticGlobTempo.rx2", 106},
        {"rex/ErrorSyntheticHeadMagic.rx2", 106},
        {"rex/ErrorSyntheticHeadTooNew.rx2", 107},
        {"rex/ErrorSyntheticNoDwop.rx2", 106},
        {"rex/ErrorSyntheticOversizedSdat.rx2", 106},
        {"rex/ErrorLoopLengthNotSet.rcy", 108},
        {"rex/ErrorSyntheticAiffEmptySsnd.rcy", 106},
        {"rex/ErrorSyntheticAiffNoApp.rcy", 106},
    };
    TRex rex;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QString path = FixturePath(QString::fromUtf8(c.File));
        for (int render = 0; render < 2; ++render) {
            try {
                if (render)
                    rex.RenderToFile(path, QStringLiteral("/nonexistent/never-written.wav"));
                else
                    rex.GetInfo(path);
                ADD_FAILURE() << "no ERex";
            } catch (const ERex& e) {
                EXPECT_EQ(e.Message(), RexErrorMessage(c.Code));
            }
        }
    }
    EXPECT_EQ(RexErrorMessage(106),
              QStringLiteral("REX_ERROR - The format of this file is unknown or the file is corrupt."));
}

TEST(RexInfo, UnreadableFileIsAFileErrorNotARexError) {
    EXPECT_THROW(TRex().GetInfo(QStringLiteral("/nonexistent/loop.rx2")), EFOpenError);
}

// Each case changes one field of an otherwise good file.
TEST(RexInfo, InconsistentHeaderFieldsGiveTheirCodes) {
    const struct {
        const char* Name;
        void (*Change)(TRex2Fields&);
        TRexResult Code;
    } cases[] = {
        {"good file", [](TRex2Fields&) {}, 1},
        {"version 3 is known", [](TRex2Fields& f) { f.Version = 3; }, 1},
        {"newer version", [](TRex2Fields& f) { f.Version = 4; }, 107},
        {"zero tempo", [](TRex2Fields& f) { f.Tempo = 0; }, 106},
        {"no bars and beats", [](TRex2Fields& f) { f.Bars = 0; }, 108},
        {"beats alone", [](TRex2Fields& f) { f.Bars = 0, f.Beats = 3; }, 1},
        {"empty loop", [](TRex2Fields& f) { f.LoopStart = f.LoopEnd = 8; }, 108},
        {"loop start after end", [](TRex2Fields& f) { f.LoopStart = 9, f.LoopEnd = 8; }, 106},
        {"loop past the audio", [](TRex2Fields& f) { f.LoopEnd = 17; }, 106},
        {"three channels", [](TRex2Fields& f) { f.Channels = 3; }, 106},
        {"unknown sample format", [](TRex2Fields& f) { f.Format = 4; }, 106},
        {"zero sample rate", [](TRex2Fields& f) { f.SampleRate = 0; }, 106},
        {"zero denominator", [](TRex2Fields& f) { f.Denominator = 0; }, 106},
        {"more frames than the data can hold", [](TRex2Fields& f) { f.TotalFrames = f.LoopEnd = 513; }, 106},
        {"stereo needs two bits a frame",
         [](TRex2Fields& f) { f.Channels = 2, f.TotalFrames = f.LoopEnd = 257; }, 106},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRex2Fields fields;
        c.Change(fields);
        EXPECT_EQ(InfoCode(fields.File()), c.Code);
    }
}

TEST(RexInfo, EveryTruncationIsCorrupt) {
    const QByteArray file = TRex2Fields().File();
    for (qsizetype size = 0; size < file.size(); ++size)
        EXPECT_EQ(InfoCode(file.first(size)), 106) << "size " << size;
}

TEST(RexInfo, ChunksAreFoundInNestedCatsInAnyOrder) {
    const TRex2Fields fields;
    const QByteArray file =
        RexCat("REX2", RexChunk("HEAD", fields.Head()) + RexChunk("CREI", QByteArray(20, '\0')) +
                           RexCat("SLCL", RexChunk("SLCE", QByteArray::fromHex("0000000000000008000000"))) +
                           RexCat("DEVL", RexChunk("SINF", fields.Sinf()) + RexChunk("ODD ", "x")) +
                           RexChunk("SDAT", fields.Sdat) + RexChunk("GLOB", fields.Glob()));
    TREXInfo info;
    ASSERT_EQ(InfoCode(file, &info), 1);
    EXPECT_EQ(info.SliceCount, 1u);
    EXPECT_EQ(info.PPQLength, 61440u);
}

TEST(RexInfo, HostileContainersAreRejected) {
    const TRex2Fields fields;
    QByteArray bomb = RexChunk("HEAD", fields.Head());
    for (int depth = 0; depth < 1000; ++depth)
        bomb = RexCat("DEVL", bomb);
    const QByteArray oversizedChunk = RexCat("REX2", QByteArray("SDAT\xFF\xFF\xFF\xF0", 8));
    const QByteArray lyingCat = QByteArray("CAT \x7F\xFF\xFF\xFFREX2", 12) + RexChunk("HEAD", fields.Head());
    const QByteArray shortCatType = RexCat("REX2", RexChunk("CAT ", "AB"));
    for (const QByteArray& file :
         {RexCat("REX2", bomb), oversizedChunk, lyingCat, shortCatType, QByteArray()})
        EXPECT_EQ(InfoCode(file), 106);
}

TEST(RexInfo, RandomBytesAreCorrupt) {
    QRandomGenerator random(20261212);
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(qsizetype(random.bounded(1, 4096)), '\0');
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        // Also with a believable start, so the chunk walker is what meets the noise.
        const char* starts[] = {"CAT ", "FORM"};
        bytes.replace(0, 4, starts[i % 2]);
        EXPECT_EQ(InfoCode(bytes), 106);
    }
}
