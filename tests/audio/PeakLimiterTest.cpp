#include "audio/PeakLimiter.h"
#include "analysis/DecodedSample.h"
#include "analysis/TruePeak.h"
#include "audio/AudioStream.h"
#include "audio/SndFileDecoder.h"
#include "audio/StreamRender.h"
#include "support/AudioFiles.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int Rate = 44100;
const float NineDb = float(std::pow(10.0, 9 / 20.0));

// A quiet bed with loud bursts of a tone at a quarter of the rate whose samples
// fall half way between its peaks (the true peak 3 dB over the samples), and a
// lone full-scale click; a sound shorter than the limiter's look-ahead is one burst alone.
std::vector<float> Transients(double seconds) {
    std::vector<float> frames(size_t(seconds * Rate) * 2);
    for (size_t i = 0; i < frames.size() / 2; ++i) {
        const double t = double(i) / Rate;
        double value = 0.05 * std::sin(2 * M_PI * 200 * t);
        if (std::fmod(t, 0.25) < 0.02)
            value = 0.9 * std::sin(M_PI / 2 * double(i) + M_PI / 4);
        frames[2 * i] = float(value);
        frames[2 * i + 1] = float(-value);
    }
    if (frames.size() > 2 * 30000)
        frames[2 * 30000] = 0.99f;
    return frames;
}

double TruePeakDb(const std::vector<float>& stereo, float drive) {
    TDecodedSample sample{Rate, 2, stereo};
    for (float& x : sample.Interleaved)
        x *= drive;
    return 20 * std::log10(TruePeakLevel(sample));
}

std::vector<float> Limited(const std::vector<float>& input, float drive, size_t block) {
    TPeakLimiter limiter(Rate);
    limiter.SetDrive(drive);
    std::vector<float> output;
    const auto take = [&] {
        output.insert(output.end(), limiter.PendingFrames(), limiter.PendingFrames() + 2 * limiter.Pending());
        limiter.Take(limiter.Pending());
    };
    for (size_t at = 0; at < input.size() / 2; at += block) {
        limiter.Process(input.data() + 2 * at, std::min(block, input.size() / 2 - at));
        take();
    }
    limiter.Finish();
    take();
    return output;
}

} // namespace

// Raised 9 dB, the bursts would pass the ceiling by 8 dB: limited, every frame
// comes out, in any blocks, under the ceiling; the bed between bursts comes back
// to its own level once the release is over.
TEST(PeakLimiter, HoldsTheCeilingOnLoudTransientsAndKeepsEveryFrame) {
    const struct {
        const char* What;
        double Seconds;
        size_t Block;
    } cases[] = {{"frame by frame", 1, 1},
                 {"small blocks", 1, 64},
                 {"the feeder's blocks", 1, 1024},
                 {"shorter than the look-ahead", 0.002, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<float> input = Transients(c.Seconds);
        ASSERT_GT(TruePeakDb(input, NineDb), 7);
        const std::vector<float> output = Limited(input, NineDb, c.Block);
        ASSERT_EQ(output.size(), input.size());
        EXPECT_LE(TruePeakDb(output, NineDb), TruePeakCeilingDb + 0.05);
        if (c.Seconds >= 1) {
            const size_t bed = size_t(0.24 * Rate); // 220 ms after the first burst
            EXPECT_NEAR(output[2 * bed], input[2 * bed], 0.01 * std::fabs(input[2 * bed]) + 1e-6);
        }
    }
}

// A sound whose peaks stay under the ceiling at the drive passes untouched.
TEST(PeakLimiter, LeavesAQuietSignalAlone) {
    std::vector<float> input = Transients(0.5);
    for (float& x : input)
        x *= 0.25f; // about -12 dBTP, raised 9 dB: -3 dBTP
    EXPECT_EQ(Limited(input, NineDb, 512), input);
}

// In the stream the limiter keeps what plays, at its level, under the ceiling,
// and the sound its length, stretched or not.
TEST(PeakLimiter, AStreamAtARaisedLevelPlaysUnderTheCeilingAtItsFullLength) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hits.wav"));
    const std::vector<float> input = Transients(1);
    WriteFloatFrames(path, 2, input, Rate);
    std::atomic<bool> loop = false;
    for (const double ratio : {1.0, 1.25}) {
        SCOPED_TRACE(ratio);
        TAudioStream stream(TSndFileDecoderFactory().Open(path), Rate, loop,
                            {.TimeRatio = ratio,
                             .PitchScale = 1,
                             .LevelGain = NineDb,
                             .Engine = TStretchEngine::Finer,
                             .LimitPeaks = true},
                            TAudioStream::TFeeding::Caller);
        const std::vector<float> played = RenderWhole(stream, 10 * Rate);
        EXPECT_EQ(int64_t(played.size() / 2), std::llround(double(input.size() / 2) * ratio));
        EXPECT_LE(TruePeakDb(played, 1), TruePeakCeilingDb + 0.05);
    }
}
