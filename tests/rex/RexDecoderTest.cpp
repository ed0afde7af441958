#include "rex/RexDecoder.h"
#include "rex/RexLibrary.h"
#include "support/RexEncoder.h"
#include "support/RexFiles.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TRexBytes BytesOf(const QByteArray& bytes) {
    return TRexBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

using TSignal = std::vector<std::int32_t> (*)(std::size_t count, std::int32_t high);

std::vector<std::int32_t> Sine(std::size_t count, std::int32_t high) {
    std::vector<std::int32_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = std::int32_t(std::lround(high * 0.9 * std::sin(double(i) / 7.0)));
    return samples;
}

std::vector<std::int32_t> Noise(std::size_t count, std::int32_t high) {
    QRandomGenerator random(std::uint32_t(count + high));
    std::vector<std::int32_t> samples(count);
    for (std::int32_t& sample : samples)
        sample = std::int32_t(random.bounded(qint64(-high) - 1, qint64(high) + 1));
    return samples;
}

// The largest jumps there are: every difference order at its widest.
std::vector<std::int32_t> Extremes(std::size_t count, std::int32_t high) {
    std::vector<std::int32_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = i % 2 ? -high - 1 : high;
    return samples;
}

// Long flat stretches let the running averages sink to their floor before each step.
std::vector<std::int32_t> SilenceAndSteps(std::size_t count, std::int32_t high) {
    std::vector<std::int32_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = (i / 500) % 3 == 1 ? high / 2 : 0;
    return samples;
}

} // namespace

// Whatever the writer of the tests encodes, the decoder reads back to the last bit: the
// tests that write REX2 files rest on this, and it shows the decoder's arithmetic on
// every path (each prediction order, long unary runs, both channels, every depth).
TEST(RexDecoder, EncodedAudioDecodesExactly) {
    const std::pair<const char*, TSignal> signals[] = {
        {"sine", Sine}, {"noise", Noise}, {"extremes", Extremes}, {"silence and steps", SilenceAndSteps}};
    for (const auto& [name, signal] : signals)
        for (std::uint32_t depth : {8u, 16u, 24u})
            for (int channels : {1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << name << ", " << depth << " bits, " << channels << " channels");
                const std::int32_t high = (1 << (depth - 1)) - 1;
                const std::vector<std::int32_t> samples = signal(3000 * std::size_t(channels), high);
                const QByteArray stream = EncodeRex2Audio(samples, channels);
                EXPECT_EQ(DecodeRexAudio(BytesOf(stream), std::uint32_t(channels), 3000, depth), samples);
            }
}

TEST(RexDecoder, SamplesAreClampedToTheBitDepth) {
    // A long run of zero bits makes a huge code; whatever it decodes to must fit the depth.
    const QByteArray stream = QByteArray(8, '\0') + QByteArray(256, char(0xFF));
    for (std::uint32_t depth : {8u, 16u, 24u}) {
        SCOPED_TRACE(depth);
        const std::int32_t high = (1 << (depth - 1)) - 1;
        int atLimit = 0;
        for (std::int32_t sample : DecodeRexAudio(BytesOf(stream), 2, 8, depth)) {
            EXPECT_TRUE(sample >= -high - 1 && sample <= high) << sample;
            atLimit += sample == high || sample == -high - 1;
        }
        EXPECT_GT(atLimit, 0);
    }
}

// The header alone looks fine, so the information is given; the audio cannot be decoded.
TEST(RexDecoder, StreamThatRunsOutIsCorrupt) {
    TRex2Fields fields;
    fields.SetAudio(Noise(4000, 32767), 1, 16);
    fields.Sdat.truncate(fields.Sdat.size() / 2);
    const QByteArray file = fields.File();
    TREXInfo info;
    EXPECT_EQ(REXGetInfoFromBuffer(std::size_t(file.size()), file.constData(), sizeof(TREXInfo), &info), 1);
    REXHandle handle = nullptr;
    EXPECT_EQ(REXCreate(&handle, file.constData(), std::size_t(file.size())), 106);
    EXPECT_EQ(handle, nullptr);
}
