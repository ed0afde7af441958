// The sample files and reference renders of the REX formats, kept in the shared folder
// beside the project. Every behaviour here is also checked on files the tests write;
// these comparisons add what only real files show, and skip where the folder is absent.

#include "RexTestLoops.h"
#include "rex/Rex.h"
#include "rex/RexDecoder.h"
#include "rex/RexLibrary.h"
#include "support/TestPaths.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QString Sample(const char* name) {
    return FixturePath(QStringLiteral("rex/") + QString::fromUtf8(name));
}

std::vector<std::int16_t> ReferenceSamples(const char* name) {
    return SamplesOf(ReadWholeFile(Sample(name)));
}

int WorstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                    std::size_t count) {
    int worst = 0;
    for (std::size_t i = 0; i < count; ++i)
        worst = std::max(worst, std::abs(a.at(i) - b.at(i)));
    return worst;
}

double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                   std::size_t count) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < count; ++i) {
        ab += double(a.at(i)) * b.at(i);
        aa += double(a.at(i)) * a.at(i);
        bb += double(b.at(i)) * b.at(i);
    }
    return ab / std::sqrt(aa * bb);
}

class RexSampleFiles : public RexFileTest {
protected:
    void SetUp() override {
        const QString missing = MissingFixture(QStringLiteral("rex"));
        if (!missing.isEmpty())
            GTEST_SKIP() << qPrintable(missing);
    }
    std::vector<std::int16_t> Rendered(const char* name) { return SamplesOf(Render(Sample(name))); }
};

} // namespace

// Channels, rate, slices, tempo, original tempo, PPQ length, time signature, bit depth.
TEST_F(RexSampleFiles, GiveTheirFacts) {
    const struct {
        const char* File;
        TREXInfo Expected;
    } cases[] = {
        // The loop 54..88254 starts before the first slice: nine slices and a leading one.
        {"120Stereo.rx2", {2, 44100, 10, 120000, 120000, 61440, 4, 4, 16}},
        // The loop region runs from the first slice at 322, before the SINF start, to 113801.
        {"120Mono.rx2", {1, 44100, 10, 120000, 93268, 61440, 4, 4, 16}},
        // Its single entry is a one-frame transient marker, so the loop is one leading
        // slice; its 22044 frames of four beats play at 120.032 BPM whatever its header says.
        {"100HasCreatorInfo.rx2", {1, 11025, 1, 100000, 120032, 61440, 4, 4, 16}},
        {"120RexTest.rex", {1, 44100, 10, 120000, 120000, 61440, 4, 4, 16}},
        {"120RcyTest.rcy", {1, 44100, 25, 120000, 120000, 61440, 4, 4, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        ExpectInfo(FRex.GetInfo(Sample(c.File)), c.Expected);
    }
}

TEST_F(RexSampleFiles, BrokenOnesRaiseTheirMessage) {
    const struct {
        const char* File;
        int Code;
    } cases[] = {
        {"ErrorCorrupt.rx2", 106},
        {"ErrorCorrupt2.rx2", 106},
        {"ErrorSyntheticGlobShort.rx2", 106},
        {"ErrorSyntheticGlobTempo.rx2", 106},
        {"ErrorSyntheticHeadMagic.rx2", 106},
        {"ErrorSyntheticHeadTooNew.rx2", 107},
        {"ErrorSyntheticNoDwop.rx2", 106},
        {"ErrorSyntheticOversizedSdat.rx2", 106},
        {"ErrorLoopLengthNotSet.rcy", 108},
        {"ErrorSyntheticAiffEmptySsnd.rcy", 106},
        {"ErrorSyntheticAiffNoApp.rcy", 106},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        ExpectRexError(Sample(c.File), c.Code);
    }
}

// The mono path of the decoder, without the renderer: the reference render of this
// loop begins two frames after its first slice (frame 322), at gain 1000 / 1200.
TEST_F(RexSampleFiles, MonoStreamDecodesToItsReferenceRender) {
    const QByteArray file = ReadWholeFile(Sample("120Mono.rx2"));
    const std::vector<std::int16_t> reference = ReferenceSamples("120Mono.wav");
    const TRexLoop loop = ReadRexLoop(
        TRexBytes(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size())));
    const std::vector<std::int32_t> samples = DecodeRexAudio(loop.Audio, 1, loop.TotalFrames, 16);
    ASSERT_EQ(samples.size(), 117760u);
    int worst = 0;
    for (std::size_t i = 0; i < 10000; ++i)
        worst =
            std::max(worst, std::abs(int(std::trunc(samples[324 + i] * 1000.0 / 1200.0)) - reference.at(i)));
    EXPECT_LE(worst, 1);
}

// The opening of each slice in two renders: each slice's first frames, where
// they start in ours and where a render at the given tempo moves them.
double SliceOpeningsCorrelation(const TRexLoop& loop, const std::vector<std::int16_t>& ours,
                                const std::vector<std::int16_t>& reference, double referenceTempo) {
    constexpr std::uint64_t Opening = 1000;
    const double stretch = double(loop.Info.OriginalTempo) / referenceTempo;
    std::vector<std::int16_t> a, b;
    for (const TRexSegment& segment : loop.Segments) {
        const auto ourStart = std::uint64_t(std::llround(segment.Position));
        const auto theirStart = std::uint64_t(std::llround(segment.Position * stretch));
        for (std::uint64_t i = 0; i < std::min(Opening, segment.Length); ++i)
            if (ourStart + i < ours.size() && theirStart + i < reference.size()) {
                a.push_back(ours[ourStart + i]);
                b.push_back(reference[theirStart + i]);
            }
    }
    return Correlation(a, b, a.size());
}

// Both loops match the opening of their reference (within its first slice). Later the
// reference treats slice tails its own way, so over the whole loop only the shape must
// agree. The mono loop's reference plays at 120 BPM instead of its own 93.268, which
// moves every slice after the first: there each slice's opening must match where the
// reference moved it.
TEST_F(RexSampleFiles, Rex2LoopsMatchTheirReferenceRender) {
    const struct {
        const char* File;
        const char* Reference;
        std::uint16_t Channels;
        std::uint32_t Frames;
        double ReferenceTempo;
    } cases[] = {
        // 61440 ticks at 120 BPM and 44100 Hz: two seconds.
        {"120Stereo.rx2", "120Stereo.wav", 2, 88200, 120000},
        // Its region 322..113801 at 93.268 BPM.
        {"120Mono.rx2", "120Mono.wav", 1, 113479, 120000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray wav = Render(Sample(c.File));
        ExpectWavHeader(wav, c.Channels, 44100, c.Channels * c.Frames);
        const std::vector<std::int16_t> ours = SamplesOf(wav);
        const std::vector<std::int16_t> reference = ReferenceSamples(c.Reference);
        EXPECT_LE(WorstDifference(ours, reference, c.Channels * 10000u), 2);
        if (c.Channels == 2) {
            EXPECT_GT(Correlation(ours, reference, std::min(ours.size(), reference.size())), 0.9);
            continue;
        }
        const QByteArray file = ReadWholeFile(Sample(c.File));
        const TRexLoop loop = ReadRexLoop(
            TRexBytes(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size())));
        // 0.92 when measured; a slice in the wrong place or of the wrong audio falls near 0.
        EXPECT_GT(SliceOpeningsCorrelation(loop, ours, reference, c.ReferenceTempo), 0.9);
    }
}

TEST_F(RexSampleFiles, RenderTheirFrameCount) {
    const struct {
        const char* File;
        std::uint32_t Rate, Frames;
    } cases[] = {
        {"100HasCreatorInfo.rx2", 11025, 22044},
        {"120RexTest.rex", 44100, 88200},
        {"120RcyTest.rcy", 44100, 88200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray wav = Render(Sample(c.File));
        ExpectWavHeader(wav, 1, c.Rate, c.Frames);
        // Not silence: the audio made it through.
        const std::vector<std::int16_t> samples = SamplesOf(wav);
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000);
    }
}

// The ReCycle document and the REX1 file hold the same loop as the reference render.
// REX1 keeps raw slices and matches it to the bit over the first slice; the document's
// reference went through processing of its own, so there only the shape must agree.
TEST_F(RexSampleFiles, AiffLoopsStartLikeTheirReferenceRender) {
    const std::vector<std::int16_t> reference = ReferenceSamples("120RexTest.wav");
    EXPECT_LE(WorstDifference(Rendered("120RexTest.rex"), reference, 8000), 1);
    EXPECT_GT(Correlation(Rendered("120RcyTest.rcy"), reference, 10000), 0.999);
}
