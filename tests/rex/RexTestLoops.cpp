/*
 * Helpers for REX loop tests. AudibleSignal makes reference audio, and SamplesOf and
 * ExpectWavHeader read back a rendered 16-bit WAV. ExpectPlays and ExpectSilent check stretches of
 * a render against that audio or against zero. RexFileTest writes loop files into its temporary
 * folder and reads or renders them through a single TRex. Render always writes to the same output
 * name, so each render replaces the previous one.
 */
#include "RexTestLoops.h"

#include "support/TestPaths.h"

#include <QtEndian>
#include <cmath>

namespace {

// Reads unaligned little-endian values, the byte order of WAV headers, with no bounds check, so
// offset + 4 must lie within bytes.
std::uint32_t U32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

std::uint16_t U16At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

} // namespace

std::vector<std::int32_t> AudibleSignal(std::uint32_t frames, int channels, std::uint32_t bitDepth) {
    // Scales the 16-bit sine to the bit depth: for 24 bits the scale is 2^8 = 256, so values from
    // 4000 to 20000 become 1024000 to 5120000.
    const double scale = std::ldexp(1.0, int(bitDepth) - 16);
    std::vector<std::int32_t> samples;
    samples.reserve(std::size_t(frames) * channels);
    for (std::uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(std::int32_t(std::lround((12000 + 8000 * std::sin(i / 16.0 + c)) * scale)));
    return samples;
}

std::vector<std::int16_t> SamplesOf(const QByteArray& wav) {
    // Needs at least the 44 header bytes. An odd trailing byte is dropped by the integer division.
    std::vector<std::int16_t> samples(std::size_t(wav.size() - 44) / 2);
    qFromLittleEndian<std::int16_t>(wav.constData() + 44, qsizetype(samples.size()), samples.data());
    return samples;
}

void ExpectWavHeader(const QByteArray& wav, std::uint16_t channels, std::uint32_t rate,
                     std::uint32_t values) {
    // The product is taken in 64 bits so that 2 * values cannot wrap before the comparison.
    ASSERT_EQ(wav.size(), qsizetype(44 + 2 * std::uint64_t(values)));
    EXPECT_EQ(wav.first(4), "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    EXPECT_EQ(U32At(wav, 4), 2 * values + 36);
    EXPECT_EQ(wav.sliced(8, 8), "WAVEfmt ");
    // A format chunk of 16 bytes with format tag 1 is plain PCM.
    EXPECT_EQ(U32At(wav, 16), 16u);
    EXPECT_EQ(U16At(wav, 20), 1u);
    EXPECT_EQ(U16At(wav, 22), channels);
    EXPECT_EQ(U32At(wav, 24), rate);
    // Byte rate: for 44100 Hz stereo, 44100 * 2 * 2 = 176400.
    EXPECT_EQ(U32At(wav, 28), rate * channels * 2);
    EXPECT_EQ(U16At(wav, 32), channels * 2);
    EXPECT_EQ(U16At(wav, 34), 16u);
    EXPECT_EQ(wav.sliced(36, 4), "data");
    EXPECT_EQ(U32At(wav, 40), 2 * values);
}

void ExpectPlays(const std::vector<std::int16_t>& rendered, const std::vector<std::int32_t>& audio,
                 int channels, std::uint32_t bitDepth, const TExpectedRun& run, double gain) {
    // Maps loop values to the expected 16-bit render. At the default gain of 1000 and 16 bits the
    // factor is 1000 / 1200 * 32767 / 32768 ≈ 0.8333, so 12000 is expected as about 10000.
    const double scale = gain / 1200.0 * 32767.0 / std::ldexp(1.0, int(bitDepth) - 1);
    const std::size_t width = std::size_t(channels);
    // Frames are interleaved, so a run of Count frames covers Count * channels values in each
    // buffer.
    ASSERT_LE((run.To + run.Count) * width, rendered.size());
    ASSERT_LE((run.From + run.Count) * width, audio.size());
    for (std::size_t i = 0; i < run.Count * width; ++i) {
        const double expected = audio[run.From * width + i] * scale;
        const int actual = rendered[run.To * width + i];
        // The tolerance sits just above one step, so truncation toward zero plus a small float
        // error still passes.
        if (std::abs(actual - expected) > 1.001) { // truncation, and float rounding on the way
            ADD_FAILURE() << "render frame " << run.To + i / width << ": " << actual << " instead of "
                          << expected;
            // Stops at the first mismatch, so a wrong run gives one failure line rather than
            // thousands.
            return;
        }
    }
}

void ExpectSilent(const std::vector<std::int16_t>& rendered, int channels, std::size_t from,
                  std::size_t count) {
    const std::size_t width = std::size_t(channels);
    ASSERT_LE((from + count) * width, rendered.size());
    // i / width turns an interleaved value index back into the frame number used in the message.
    for (std::size_t i = from * width; i < (from + count) * width; ++i)
        if (rendered[i] != 0) {
            ADD_FAILURE() << "render frame " << i / width << " sounds: " << rendered[i];
            return;
        }
}

void ExpectInfo(const TREXInfo& actual, const TREXInfo& expected) {
    EXPECT_EQ(actual.Channels, expected.Channels);
    EXPECT_EQ(actual.SampleRate, expected.SampleRate);
    EXPECT_EQ(actual.SliceCount, expected.SliceCount);
    EXPECT_EQ(actual.Tempo, expected.Tempo);
    EXPECT_EQ(actual.OriginalTempo, expected.OriginalTempo);
    EXPECT_EQ(actual.PPQLength, expected.PPQLength);
    EXPECT_EQ(actual.TimeSigNom, expected.TimeSigNom);
    EXPECT_EQ(actual.TimeSigDenom, expected.TimeSigDenom);
    EXPECT_EQ(actual.BitDepth, expected.BitDepth);
}

QString RexFileTest::Write(const QString& name, const QByteArray& bytes) {
    // The file lives inside FDir, so it goes away with the fixture.
    const QString path = FDir.filePath(name);
    WriteWholeFile(path, bytes);
    return path;
}

QByteArray RexFileTest::Render(const QString& path) {
    const QString output = FDir.filePath(QStringLiteral("RexPreview.wav"));
    FRex.RenderToFile(path, output);
    return ReadWholeFile(output);
}

void RexFileTest::ExpectRexError(const QString& path, int code) {
    // Both entry points must raise the same ERex. The render target is never checked, because
    // rendering must fail before it is used.
    for (bool render : {false, true}) {
        SCOPED_TRACE(render ? "rendering" : "reading");
        try {
            if (render)
                FRex.RenderToFile(path, FDir.filePath(QStringLiteral("never-written.wav")));
            else
                FRex.GetInfo(path);
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << "no ERex";
        } catch (const ERex& e) {
            EXPECT_EQ(e.Message(), RexErrorMessage(code));
        }
    }
}
