#include "rex/RexDecoder.h"
#include "RexTestFiles.h"
#include "rex/RexLibrary.h"
#include "support/TestPaths.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TRexBytes BytesOf(const QByteArray& bytes) {
    return TRexBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace

// The mono path of the decoder, without the renderer: the reference render of this
// loop begins two frames after its first slice (frame 322), at gain 1000 / 1200.
TEST(RexDecoder, MonoStreamMatchesItsReferenceRender) {
    const QByteArray file = ReadWholeFile(FixturePath(QStringLiteral("rex/120Mono.rx2")));
    const QByteArray reference = ReadWholeFile(FixturePath(QStringLiteral("rex/120Mono.wav")));
    const TRexLoop loop = ReadRexLoop(BytesOf(file));
    const std::vector<std::int32_t> samples = DecodeRexAudio(loop.Audio, 1, loop.TotalFrames, 16);
    ASSERT_EQ(samples.size(), 117760u);
    int worst = 0;
    for (int i = 0; i < 10000; ++i) {
        const int expected = qFromLittleEndian<std::int16_t>(reference.constData() + 44 + 2 * i);
        worst = std::max(worst, std::abs(int(std::trunc(samples[324 + i] * 1000.0 / 1200.0)) - expected));
    }
    EXPECT_LE(worst, 1);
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
    fields.Sdat = QByteArray(2, char(0xFF));
    const QByteArray file = fields.File();
    TREXInfo info;
    EXPECT_EQ(REXGetInfoFromBuffer(std::size_t(file.size()), file.constData(), sizeof(TREXInfo), &info), 1);
    REXHandle handle = nullptr;
    EXPECT_EQ(REXCreate(&handle, file.constData(), std::size_t(file.size())), 106);
    EXPECT_EQ(handle, nullptr);
}
