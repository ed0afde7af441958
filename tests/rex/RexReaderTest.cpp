/*
 * Tests how REX loop files are read into TREXInfo. It covers both the library call
 * REXGetInfoFromBuffer, which returns a result code, and TRex::GetInfo, which raises the REX error
 * for a bad file. Files are built from TRex2Fields or TRexAiffFields, usually as a good default
 * with one field changed. The codes seen are 1 for success, 107 for a newer version, 108 for a
 * loop without bars and beats or without a loop length, and 106 for everything corrupt or unknown.
 * The later tests feed truncated, nested, hostile and random containers to the chunk walker and
 * expect 106 each time.
 */
#include "RexTestLoops.h"
#include "core/FileStreamErrors.h"
#include "rex/Rex.h"
#include "rex/RexLibrary.h"
#include "support/RexFiles.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A scratch TREXInfo is used when the caller wants only the code, so the call always has somewhere
// to write; sizeof(TREXInfo) tells the library how big the struct is.
TRexResult InfoCode(const QByteArray& file, TREXInfo* info = nullptr) {
    TREXInfo scratch;
    return REXGetInfoFromBuffer(std::size_t(file.size()), file.constData(), sizeof(TREXInfo),
                                info ? info : &scratch);
}

// A mono 16-bit loop at 11025 Hz whose SINF loop is loopStart..loopEnd of `frames`.
TRex2Fields Rex2Loop(std::uint32_t frames, std::uint32_t loopStart, std::uint32_t loopEnd,
                     std::vector<TRex2Slice> slices) {
    TRex2Fields fields;
    fields.SampleRate = 11025;
    fields.SetAudio(AudibleSignal(frames, 1), 1, 16);
    fields.LoopStart = loopStart;
    fields.LoopEnd = loopEnd;
    fields.Slices = std::move(slices);
    return fields;
}

class RexInfoFile : public RexFileTest {};

} // namespace

// Channels, rate, slices, tempo, original tempo, PPQ length, time signature, bit depth.
// At 11025 Hz, one bar of 4/4 lasting 22050 frames plays at exactly 120 BPM.
TEST_F(RexInfoFile, WrittenLoopsGiveTheirFacts) {
    // The default 44100 Hz applies here, so 22050 frames are 0.5 s; four beats in 0.5 s give an
    // original tempo of 480 BPM, while the header's 95000 is still reported as the tempo.
    TRex2Fields stereo24;
    stereo24.SetAudio(AudibleSignal(22050, 2, 24), 2, 24);
    stereo24.Tempo = 95000;
    // 28000 frames at 8000 Hz are 3.5 s; the expected 107520 ticks are 7 × 15360, seven beats,
    // which in 3.5 s give 120 BPM.
    TRex2Fields sevenEight = Rex2Loop(28000, 0, 28000, {});
    sevenEight.SampleRate = 8000;
    sevenEight.Numerator = 7;
    sevenEight.Denominator = 8;
    // 100 bars of 1/4 in 2.5 s: 2400 BPM, one slice after a short leading one.
    TRex2Fields fast = Rex2Loop(20000, 0, 20000, {{10, 19990}});
    // 100 bars of one beat each are 100 × 15360 = 1536000 ticks; the slice at 10 leaves frames
    // 0..10 as a leading slice, so there are two slices.
    fast.SampleRate = 8000;
    fast.Bars = 100;
    fast.Numerator = 1;
    TRexAiffFields rex1;
    rex1.Rex1Slices = {{0, 8, 0}, {8, 8, 10}};
    TRexAiffFields recycle;
    recycle.Audio = AudibleSignal(88200, 1);
    // The ReCycle document reports its stored slice count of 7; 88200 frames at the default 44100
    // Hz make two seconds, which is 120 BPM.
    recycle.SliceCount = 7;
    // Slice counts follow the region rules: a loop starting before its first slice adds a leading
    // slice, while entries one frame or shorter and slices at or past the loop end do not count.
    const struct {
        const char* Name;
        QByteArray File;
        TREXInfo Expected;
    } cases[] = {
        {"loop starts at its first slice",
         Rex2Loop(22050, 0, 22050, {{0, 11025}, {11025, 11025}}).File(),
         {1, 11025, 2, 120000, 120000, 61440, 4, 4, 16}},
        {"loop starts before its first slice: a leading slice",
         Rex2Loop(22200, 100, 22150, {{1000, 10000}, {11000, 11150}}).File(),
         {1, 11025, 3, 120000, 120000, 61440, 4, 4, 16}},
        {"first slice before the loop start: the region starts there",
         Rex2Loop(22200, 5000, 22150, {{5000, 6000}, {100, 4900}, {11000, 11150}}).File(),
         {1, 11025, 3, 120000, 120000, 61440, 4, 4, 16}},
        {"markers and slices after the loop are not slices",
         Rex2Loop(24000, 0, 22050, {{0, 9000}, {9000, 1}, {9500, 0}, {22050, 1000}, {23000, 500}}).File(),
         {1, 11025, 1, 120000, 120000, 61440, 4, 4, 16}},
        {"no slices: the loop is one leading slice",
         Rex2Loop(22050, 0, 22050, {}).File(),
         {1, 11025, 1, 120000, 120000, 61440, 4, 4, 16}},
        {"24-bit stereo at 44100 Hz plays at 480 BPM",
         stereo24.File(),
         {2, 44100, 1, 95000, 480000, 61440, 4, 4, 24}},
        {"one bar of 7/8", sevenEight.File(), {1, 8000, 1, 120000, 120000, 107520, 7, 8, 16}},
        {"2400 BPM", fast.File(), {1, 8000, 2, 120000, 2400000, 1536000, 1, 4, 16}},
        {"REX1", rex1.Rex1File(), {1, 44100, 2, 120000, 120000, 61440, 4, 4, 16}},
        {"ReCycle document", recycle.RecycleFile(), {1, 44100, 7, 120000, 120000, 61440, 4, 4, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectInfo(FRex.GetInfo(Write(QStringLiteral("loop"), c.File)), c.Expected);
    }
}

// The scanner's length of a loop: its quarter notes at its tempo.
TEST_F(RexInfoFile, OneBarOfFourFourAt120LastsTwoSeconds) {
    const TREXInfo info =
        FRex.GetInfo(Write(QStringLiteral("loop.rx2"), Rex2Loop(22050, 0, 22050, {}).File()));
    // Milliseconds are 60000 divided by the BPM (Tempo / 1000), times the quarter notes (PPQLength
    // / 15360): 60000 / 120 × 4 = 2000.
    EXPECT_DOUBLE_EQ(60000.0 / (info.Tempo / 1000.0) * (info.PPQLength / 15360.0), 2000.0);
}

// Reading and rendering both raise the REX error, with its text, for files they cannot use.
TEST_F(RexInfoFile, BrokenFilesRaiseTheirMessage) {
    const TRex2Fields good;
    // Each call copies the good fields and applies one change, so every case differs from a valid
    // file in exactly one place.
    auto changed = [&](void (*change)(TRex2Fields&)) {
        TRex2Fields fields = good;
        change(fields);
        return fields.File();
    };
    QByteArray badMagic = good.File();
    // The four bytes at offset 20, which this case treats as the HEAD magic, are overwritten while
    // the file keeps its size.
    badMagic.replace(20, 4, "BAD!");
    const QByteArray head = RexChunk("HEAD", good.Head()), sinf = RexChunk("SINF", good.Sinf());
    const QByteArray shortGlob =
        RexCat("REX2", head + RexChunk("GLOB", good.Glob().first(8)) + sinf + RexChunk("SDAT", good.Sdat));
    const QByteArray noSdat = RexCat("REX2", head + RexChunk("GLOB", good.Glob()) + sinf);
    TRexAiffFields aiff;
    const QByteArray emptySsnd =
        AiffForm(RexChunk("COMM", aiff.Comm()) + RexChunk("SSND", QByteArray(8, '\0')) +
                 RexChunk("APPL", aiff.RecycleAppl()));
    // This is cleared only after emptySsnd is built, so only the two AIFF cases that follow lack a
    // loop length.
    aiff.LoopLengthSet = false;
    const struct {
        const char* Name;
        QByteArray File;
        int Code;
    } cases[] = {
        {"not a loop file", "just some text", 106},
        {"wrong HEAD magic", badMagic, 106},
        {"newer version", changed([](TRex2Fields& f) { f.Version = 4; }), 107},
        {"zero tempo", changed([](TRex2Fields& f) { f.Tempo = 0; }), 106},
        {"GLOB too short", shortGlob, 106},
        {"no SDAT", noSdat, 106},
        {"cut short", good.File().chopped(9), 106},
        {"no bars and beats", changed([](TRex2Fields& f) { f.Bars = 0; }), 108},
        {"ReCycle document without a loop length", aiff.RecycleFile(), 108},
        {"AIFF without its audio", emptySsnd, 106},
        {"AIFF without a loop APPL", aiff.FileWith(QByteArray("Othr", 4)), 106},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRexError(Write(QStringLiteral("broken"), c.File), c.Code);
    }
    // Code 106 maps to this exact message text.
    EXPECT_EQ(RexErrorMessage(106),
              QStringLiteral("REX_ERROR - The format of this file is unknown or the file is corrupt."));
}

TEST(RexInfo, UnreadableFileIsAFileErrorNotARexError) {
    // A path that cannot be opened raises EFOpenError, not ERex.
    EXPECT_THROW(TRex().GetInfo(QStringLiteral("/nonexistent/loop.rx2")), EFOpenError);
}

// Each case changes one field of an otherwise good file.
TEST(RexInfo, InconsistentHeaderFieldsGiveTheirCodes) {
    // The last two cases bound the audio size: the default data holds at most 512 mono frames, and
    // at two bits a frame only 256 stereo ones.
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
        {"empty SINF loop after a slice",
         [](TRex2Fields& f) {
             // The slice 2..8 ends where the empty SINF loop sits, so a region still remains and
             // the file is accepted.
             f.LoopStart = f.LoopEnd = 8, f.Slices = {{2, 6}};
         },
         1},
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
        // Each case starts from fresh defaults, so the changes never build on each other.
        TRex2Fields fields;
        c.Change(fields);
        EXPECT_EQ(InfoCode(fields.File()), c.Code);
    }
}

TEST(RexInfo, EveryTruncationIsCorrupt) {
    TRex2Fields fields;
    // One slice covering the default 16 frames means every chunk, including the slice list, is
    // present before the file is cut.
    fields.Slices = {{0, 16}};
    const QByteArray file = fields.File();
    // Every proper prefix is tried, from the empty buffer up to one byte short of the full file.
    for (qsizetype size = 0; size < file.size(); ++size)
        EXPECT_EQ(InfoCode(file.first(size)), 106) << "size " << size;
}

TEST(RexInfo, ChunksAreFoundInNestedCatsInAnyOrder) {
    const TRex2Fields fields;
    // HEAD comes first, but SINF is nested two levels down and GLOB comes last, so lookup cannot
    // depend on chunk order; the CREI and "ODD " chunks are unknown and must be skipped.
    const QByteArray file =
        RexCat("REX2", RexChunk("HEAD", fields.Head()) + RexChunk("CREI", QByteArray(20, '\0')) +
                           RexCat("SLCL", RexChunk("SLCE", QByteArray::fromHex("0000000000000008000000"))) +
                           RexCat("DEVL", RexChunk("SINF", fields.Sinf()) + RexChunk("ODD ", "x")) +
                           RexChunk("SDAT", fields.Sdat) + RexChunk("GLOB", fields.Glob()));
    TREXInfo info;
    ASSERT_EQ(InfoCode(file, &info), 1);
    // The slice inside the nested SLCL container is found and counted.
    EXPECT_EQ(info.SliceCount, 1u);
    EXPECT_EQ(info.PPQLength, 61440u);
}

TEST(RexInfo, HostileContainersAreRejected) {
    const TRex2Fields fields;
    QByteArray bomb = RexChunk("HEAD", fields.Head());
    // 1000 levels of nesting must be refused with a code, not followed until the stack runs out.
    for (int depth = 0; depth < 1000; ++depth)
        bomb = RexCat("DEVL", bomb);
    // The SDAT chunk claims a size far larger than the bytes that follow it.
    const QByteArray oversizedChunk = RexCat("REX2", QByteArray("SDAT\xFF\xFF\xFF\xF0", 8));
    // The outer CAT declares a size much larger than the buffer it sits in.
    const QByteArray lyingCat = QByteArray("CAT \x7F\xFF\xFF\xFFREX2", 12) + RexChunk("HEAD", fields.Head());
    // A CAT chunk of two bytes is too short to hold its four-byte type.
    const QByteArray shortCatType = RexCat("REX2", RexChunk("CAT ", "AB"));
    const QByteArray shortSlice =
        RexCat("REX2", RexChunk("HEAD", fields.Head()) + RexChunk("GLOB", fields.Glob()) +
                           RexChunk("SLCE", QByteArray(10, '\0')) + RexChunk("SINF", fields.Sinf()) +
                           RexChunk("SDAT", fields.Sdat));
    for (const QByteArray& file :
         {RexCat("REX2", bomb), oversizedChunk, lyingCat, shortCatType, shortSlice, QByteArray()})
        EXPECT_EQ(InfoCode(file), 106);
}

TEST(RexInfo, RandomBytesAreCorrupt) {
    // A fixed seed makes every run see the same 200 buffers.
    QRandomGenerator random(20261212);
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(qsizetype(random.bounded(1, 4096)), '\0');
        // Only whole 32-bit words are filled, so the last size % 4 bytes stay zero.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        // Also with a believable start, so the chunk walker is what meets the noise.
        const char* starts[] = {"CAT ", "FORM"};
        bytes.replace(0, 4, starts[i % 2]);
        EXPECT_EQ(InfoCode(bytes), 106);
    }
}
