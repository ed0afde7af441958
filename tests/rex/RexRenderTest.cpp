#include "RexTestFiles.h"
#include "core/FileStreamErrors.h"
#include "rex/Rex.h"
#include "rex/RexLibrary.h"
#include "rex/WAVWriter.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::uint32_t U32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

std::uint16_t U16At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

std::vector<std::int16_t> SamplesOf(const QByteArray& wav) {
    std::vector<std::int16_t> samples(std::size_t(wav.size() - 44) / 2);
    qFromLittleEndian<std::int16_t>(wav.constData() + 44, qsizetype(samples.size()), samples.data());
    return samples;
}

void ExpectHeader(const QByteArray& wav, std::uint16_t channels, std::uint32_t rate, std::uint32_t values) {
    ASSERT_EQ(wav.size(), qsizetype(44 + 2 * values));
    EXPECT_EQ(wav.first(4), "RIFF");
    EXPECT_EQ(U32At(wav, 4), 2 * values + 36);
    EXPECT_EQ(wav.sliced(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32At(wav, 16), 16u);
    EXPECT_EQ(U16At(wav, 20), 1u);
    EXPECT_EQ(U16At(wav, 22), channels);
    EXPECT_EQ(U32At(wav, 24), rate);
    EXPECT_EQ(U32At(wav, 28), rate * channels * 2);
    EXPECT_EQ(U16At(wav, 32), channels * 2);
    EXPECT_EQ(U16At(wav, 34), 16u);
    EXPECT_EQ(wav.sliced(36, 4), "data");
    EXPECT_EQ(U32At(wav, 40), 2 * values);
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

struct RexRender : ::testing::Test {
    QTemporaryDir dir;
    QString output = dir.filePath(QStringLiteral("RexPreview.wav"));
    TRex rex;
};

} // namespace

TEST_F(RexRender, StereoLoopMatchesTheReferenceRender) {
    rex.RenderToFile(FixturePath(QStringLiteral("rex/120Stereo.rx2")), output);
    const QByteArray wav = ReadWholeFile(output);
    // 61440 ticks at 120 BPM and 44100 Hz: two seconds.
    ExpectHeader(wav, 2, 44100, 2 * 88200);

    const std::vector<std::int16_t> ours = SamplesOf(wav);
    const std::vector<std::int16_t> reference =
        SamplesOf(ReadWholeFile(FixturePath(QStringLiteral("rex/120Stereo.wav"))));
    ASSERT_GE(reference.size(), ours.size());
    EXPECT_LE(WorstDifference(ours, reference, 2 * 10000), 1);
    EXPECT_GT(Correlation(ours, reference, ours.size()), 0.9);
}

TEST_F(RexRender, EachKindOfLoopRendersItsFrameCount) {
    const struct {
        const char* File;
        std::uint32_t Rate, Frames;
    } cases[] = {
        {"rex/120Mono.rx2", 44100, 99438},
        {"rex/100HasCreatorInfo.rx2", 11025, 22044},
        {"rex/120RexTest.rex", 44100, 88200},
        {"rex/120RcyTest.rcy", 44100, 88200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        rex.RenderToFile(FixturePath(QString::fromUtf8(c.File)), output);
        const QByteArray wav = ReadWholeFile(output);
        ExpectHeader(wav, 1, c.Rate, c.Frames);
        // Not silence: the audio made it through.
        const std::vector<std::int16_t> samples = SamplesOf(wav);
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000);
    }
}

// The ReCycle document and the REX1 file hold the same loop as the reference render.
// REX1 keeps raw slices and matches it to the bit over the first slice; the document's
// reference went through processing of its own, so there only the shape must agree.
TEST_F(RexRender, AiffLoopsStartLikeTheirReferenceRender) {
    const std::vector<std::int16_t> reference =
        SamplesOf(ReadWholeFile(FixturePath(QStringLiteral("rex/120RexTest.wav"))));
    rex.RenderToFile(FixturePath(QStringLiteral("rex/120RexTest.rex")), output);
    const std::vector<std::int16_t> rex1 = SamplesOf(ReadWholeFile(output));
    EXPECT_LE(WorstDifference(rex1, reference, 8000), 1);
    rex.RenderToFile(FixturePath(QStringLiteral("rex/120RcyTest.rcy")), output);
    const std::vector<std::int16_t> recycle = SamplesOf(ReadWholeFile(output));
    EXPECT_GT(Correlation(recycle, reference, 10000), 0.999);
}

TEST(RexRenderRules, FrameCountFollowsPpqLengthAndOriginalTempo) {
    TREXInfo info;
    info.SampleRate = 44100;
    info.PPQLength = 61440;
    info.OriginalTempo = 120000;
    EXPECT_EQ(TRex::RenderFrameCount(info), 88200u);
    // 7/8: 3.5 seconds.
    info.PPQLength = 107520;
    EXPECT_EQ(TRex::RenderFrameCount(info), 154350u);
    // A tempo whose 256-fold no longer fits 32 bits still gives the true length.
    info.PPQLength = 61440;
    info.OriginalTempo = 20000000;
    EXPECT_EQ(TRex::RenderFrameCount(info), 529u);
    info.OriginalTempo = 0;
    EXPECT_THROW(TRex::RenderFrameCount(info), ERex);
}

TEST(RexRenderRules, FloatsBecomeSixteenBitValues) {
    const struct {
        float In;
        std::int16_t Out;
    } cases[] = {{1.0f, 32767},   {1.5f, 32767}, {-1.0f, -32768},   {-7.0f, -32768}, {0.5f, 16383},
                 {-0.5f, -16383}, {0.0f, 0},     {0.99999f, 32766}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TRex::FloatToSample(c.In), c.Out) << c.In;
}

TEST(RexPreviewCalls, RenderFollowsThePreviewProtocol) {
    const QByteArray file = TRex2Fields().File();
    REXHandle handle = nullptr;
    ASSERT_EQ(REXCreate(&handle, file.constData(), std::size_t(file.size())), 1);
    float left[64], right[64];
    float* buffers[2] = {left, right};
    EXPECT_EQ(REXRenderPreviewBatch(handle, 64, buffers), 209);
    EXPECT_EQ(REXStopPreview(handle), 209);
    EXPECT_EQ(REXSetPreviewTempo(handle, 19999), 210);
    EXPECT_EQ(REXSetPreviewTempo(handle, 450001), 210);
    EXPECT_EQ(REXSetPreviewTempo(handle, 120000), 1);
    EXPECT_EQ(REXStartPreview(handle), 1);
    EXPECT_EQ(REXStartPreview(handle), 208);
    EXPECT_EQ(REXRenderPreviewBatch(handle, 64, buffers), 1);
    EXPECT_EQ(REXStopPreview(handle), 1);
    TREXInfo info;
    EXPECT_EQ(REXGetInfo(handle, 35, &info), 203);
    REXDelete(&handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(REXGetInfo(handle, sizeof(TREXInfo), &info), 202);
}

// Slices sit at their places in the loop: at half the tempo every run starts twice as
// late and silence fills the gaps, since nothing is stretched.
TEST(RexPreviewCalls, SlowerTempoSpreadsTheRunsOfARex1Loop) {
    const QByteArray file = ReadWholeFile(FixturePath(QStringLiteral("rex/120RexTest.rex")));
    REXHandle handle = nullptr;
    ASSERT_EQ(REXCreate(&handle, file.constData(), std::size_t(file.size())), 1);
    std::vector<float> original(12000), slow(24000);
    float* buffers[2] = {nullptr, nullptr};
    for (auto [tempo, out] : {std::pair{120000u, &original}, std::pair{60000u, &slow}}) {
        ASSERT_EQ(REXSetPreviewTempo(handle, tempo), 1);
        ASSERT_EQ(REXStartPreview(handle), 1);
        buffers[0] = out->data();
        ASSERT_EQ(REXRenderPreviewBatch(handle, std::int32_t(out->size()), buffers), 1);
        ASSERT_EQ(REXStopPreview(handle), 1);
    }
    REXDelete(&handle);
    // The second slice starts at frame 10887 at the original tempo, 21774 at half of it.
    EXPECT_EQ(slow[100], original[100]);
    EXPECT_EQ(slow[21774 + 50], original[10887 + 50]);
    EXPECT_EQ(slow[20000], 0.0f);
}

TEST(WAVWriter, WritesExactlyTheGivenValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.wav"));
    const std::vector<std::int16_t> values{1, -2, 300, -32768, 32767, 9};
    TWAVWriter::SaveToFile(path, 2, 22050, values, 3);
    const QByteArray wav = ReadWholeFile(path);
    ExpectHeader(wav, 2, 22050, 4);
    EXPECT_EQ(SamplesOf(wav), std::vector<std::int16_t>(values.begin(), values.begin() + 4));

    // No values: a valid file with an empty data chunk, replacing the old one.
    TWAVWriter::SaveToFile(path, 1, 44100, {}, -1);
    ExpectHeader(ReadWholeFile(path), 1, 44100, 0);

    EXPECT_THROW(TWAVWriter::SaveToFile(dir.filePath(QStringLiteral("missing/out.wav")), 1, 44100, values, 5),
                 EFCreateError);
}
