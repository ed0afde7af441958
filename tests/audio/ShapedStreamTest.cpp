#include "audio/AudioStream.h"
#include "audio/SndFileDecoder.h"
#include "audio/StreamRender.h"
#include "support/AudioFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int Rate = 44100;

// Four bars of 4/4 at 120 BPM: a sharp 5 ms click on every beat, silence between.
std::vector<float> FourBarClickLoop() {
    const int beat = Rate / 2;
    std::vector<float> frames(size_t(16 * beat) * 2, 0.0f);
    for (int b = 0; b < 16; ++b)
        for (int i = 0; i < Rate / 200; ++i) {
            const float value = 0.8f * float(std::sin(2 * M_PI * 2000.0 * i / Rate));
            frames[2 * size_t(b * beat + i)] = frames[2 * size_t(b * beat + i) + 1] = value;
        }
    return frames;
}

std::vector<float> Sine(double hertz, double seconds) {
    std::vector<float> frames(size_t(seconds * Rate) * 2);
    for (size_t i = 0; i < frames.size() / 2; ++i)
        frames[2 * i] = frames[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * hertz * double(i) / Rate));
    return frames;
}

// Where each click sounds: the energy centre of the frames around each onset (the first
// frame above threshold after at least `gap` quieter ones), up to frame `end`. A centre,
// unlike the first loud frame, does not move with the stretcher's smearing of an attack.
std::vector<double> ClickCentres(const std::vector<float>& stereo, float threshold, int64_t gap,
                                 int64_t end) {
    std::vector<double> centres;
    int64_t quiet = gap;
    for (int64_t i = 0; i < std::min<int64_t>(end, int64_t(stereo.size() / 2)); ++i) {
        if (std::fabs(stereo[2 * size_t(i)]) < threshold) {
            ++quiet;
            continue;
        }
        if (quiet >= gap) {
            double energy = 0, moment = 0;
            for (int64_t j = std::max<int64_t>(0, i - 500); j < std::min<int64_t>(i + 1500, end); ++j) {
                const double x = stereo[2 * size_t(j)];
                energy += x * x;
                moment += double(j) * x * x;
            }
            centres.push_back(moment / energy);
        }
        quiet = 0;
    }
    return centres;
}

// Frequency from the upward zero crossings of the left channel over [from, from + frames).
double FrequencyOf(const std::vector<float>& stereo, size_t from, size_t frames) {
    std::vector<size_t> ups;
    for (size_t i = from + 1; i < from + frames; ++i)
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0)
            ups.push_back(i);
    if (ups.size() < 2)
        return 0;
    return double(ups.size() - 1) * Rate / double(ups.back() - ups.front());
}

// A change at frame switchAt of a sine of amplitude 0.5 to one at hertz is heard
// within 100 ms, cross-faded: no step in the output larger than the new sine's own steepest.
void ExpectCrossFadedTo(const std::vector<float>& played, size_t switchAt, double hertz) {
    EXPECT_NEAR(FrequencyOf(played, switchAt + Rate / 10 - 2048, 2048), hertz, hertz * 0.03);
    const double steepest = 0.5 * 2 * M_PI * hertz / Rate;
    double largestStep = 0;
    for (size_t i = switchAt - 512; i < switchAt + 2048; ++i)
        largestStep = std::max(largestStep, double(std::fabs(played[2 * i] - played[2 * (i - 1)])));
    EXPECT_LT(largestStep, steepest * 1.5);
}

struct ShapedStream : ::testing::Test {
    QTemporaryDir dir;
    std::atomic<bool> loop = false;

    std::unique_ptr<TAudioStream> Open(const std::vector<float>& frames, const TStreamShaping& shaping) {
        const QString path = dir.filePath(QStringLiteral("loop.wav"));
        WriteFloatFrames(path, 2, frames, Rate);
        return std::make_unique<TAudioStream>(TSndFileDecoderFactory().Open(path), Rate, loop, shaping,
                                              TAudioStream::TFeeding::Caller);
    }
};

} // namespace

// Stretched to 100 BPM the loop lasts four bars at 100 BPM, and every beat sits where
// that tempo puts it (within a millisecond a bar).
TEST_F(ShapedStream, AFourBarLoopAt120BpmPlayedAt100LastsFourBarsAt100) {
    const std::unique_ptr<TAudioStream> stream = Open(FourBarClickLoop(), {.TimeRatio = 120.0 / 100.0});
    const std::vector<float> played = RenderWhole(*stream, 60 * Rate);
    const int64_t beat = Rate * 60 / 100;
    EXPECT_EQ(int64_t(played.size() / 2), 16 * beat);
    // The stretcher is fed the next pass as a loop would be: its first click may
    // smear into the last frames, which are left out.
    const std::vector<double> clicks = ClickCentres(played, 0.2f, Rate / 20, 16 * beat - beat / 2);
    ASSERT_EQ(clicks.size(), 16u);
    // Each click's distance from its place at 100 BPM, from the second on within a
    // millisecond a bar of the second's; the first, stretched out of silence, within two.
    const auto offset = [&](size_t b) { return clicks[b] - double(b) * beat; };
    const double millisecond = Rate / 1000.0;
    EXPECT_NEAR(offset(0), offset(1), 2 * millisecond);
    for (size_t b = 2; b < clicks.size(); ++b)
        EXPECT_NEAR(offset(b), offset(1), std::max(1.0, double(b - 1) / 4) * millisecond) << "beat " << b;
    EXPECT_EQ(stream->Underruns(), 0u);
}

// The level applies to what is played and to what the meters show; a pitch shift
// without a stretch keeps the length.
TEST_F(ShapedStream, LevelAndPitchShapeWhatIsPlayedAndMetered) {
    const std::unique_ptr<TAudioStream> stream =
        Open(Sine(441, 1), {.TimeRatio = 1, .PitchScale = std::pow(2.0, 12 / 12.0), .LevelGain = 0.5f});
    const std::vector<float> played = RenderWhole(*stream, 10 * Rate);
    EXPECT_EQ(played.size(), size_t(Rate) * 2);
    EXPECT_NEAR(FrequencyOf(played, Rate / 4, Rate / 2), 882, 882 * 0.02);
    const float peak = *std::max_element(played.begin() + Rate / 2, played.begin() + Rate);
    EXPECT_NEAR(peak, 0.25f, 0.03f);
    int left = 0;
    int right = 0;
    stream->PeakLevels(uint64_t(Rate) * 10, uint64_t(Rate) * 10, left, right);
    EXPECT_NEAR(left, 0.25 * 32768, 0.03 * 32768);
}

// A new pitch while playing is heard within 100 ms, cross-faded: no step in the output
// larger than the new sine's own steepest.
TEST_F(ShapedStream, ReshapingWhilePlayingCrossFadesToTheNewSound) {
    const std::unique_ptr<TAudioStream> stream = Open(Sine(441, 5), {});
    std::vector<float> played;
    std::vector<float> block(512 * 2);
    stream->Play(true);
    const double newPitch = std::pow(2.0, 7 / 12.0);
    for (int n = 0; n < 80; ++n) {
        if (n == 40)
            stream->Reshape({.TimeRatio = 1, .PitchScale = newPitch});
        stream->FeedAhead(8192); // as full as the feeder thread keeps it
        ASSERT_EQ(stream->Render(block.data(), 512, 1.0f, uint64_t(n) * 512), 512);
        played.insert(played.end(), block.begin(), block.end());
    }
    const size_t switchAt = 40 * 512;
    EXPECT_NEAR(FrequencyOf(played, switchAt - 4096, 4096), 441, 441 * 0.02);
    ExpectCrossFadedTo(played, switchAt, 441 * newPitch);
    EXPECT_EQ(stream->Underruns(), 0u);
}

// A stream taking over from another (a loop rendered anew at another tempo) fades
// in under what the other was about to play: no step larger than the new sine's steepest.
TEST_F(ShapedStream, AStreamTakingOverCrossFadesFromTheOneBefore) {
    const double newPitch = std::pow(2.0, 7 / 12.0);
    const auto open = [&](const char* name, double hertz) {
        const QString path = dir.filePath(QLatin1String(name));
        WriteFloatFrames(path, 2, Sine(hertz, 5), Rate);
        return std::make_unique<TAudioStream>(TSndFileDecoderFactory().Open(path), Rate, loop,
                                              TStreamShaping{}, TAudioStream::TFeeding::Caller);
    };
    std::unique_ptr<TAudioStream> playing = open("before.wav", 441);
    std::vector<float> played;
    std::vector<float> block(512 * 2);
    playing->Play(true);
    for (int n = 0; n < 80; ++n) {
        if (n == 40) {
            std::unique_ptr<TAudioStream> next = open("after.wav", 441 * newPitch);
            next->SetPositionInFrames(Rate / 3);
            next->Play(false);
            bool handedOver = false;
            next->CrossFadeFrom(*playing, [&] { handedOver = true; });
            EXPECT_TRUE(handedOver);
            playing = std::move(next);
        }
        playing->FeedAhead(8192);
        ASSERT_EQ(playing->Render(block.data(), 512, 1.0f, uint64_t(n) * 512), 512);
        played.insert(played.end(), block.begin(), block.end());
    }
    ExpectCrossFadedTo(played, 40 * 512, 441 * newPitch);
}

// A stretched stream whose feed lags tells so (the engine then stretches with the
// faster engine); a plain one has no stretcher to blame.
TEST_F(ShapedStream, AStretchedStreamWhoseFeedLagsSaysSo) {
    for (const bool stretched : {true, false}) {
        SCOPED_TRACE(stretched);
        const std::unique_ptr<TAudioStream> stream =
            Open(Sine(441, 2), {.TimeRatio = stretched ? 1.1 : 1.0, .PitchScale = 1});
        std::vector<float> block(512 * 2);
        stream->Play(true);
        for (int n = 0; n < 12; ++n) // past the prefilled frames, never fed
            stream->Render(block.data(), 512, 1.0f, uint64_t(n) * 512);
        EXPECT_EQ(stream->FellBehind(), stretched);
        EXPECT_GT(stream->Underruns(), 0u);
    }
}

// A stream started at a frame of the output's clock is silent until then and begins
// there exactly, also inside a block.
TEST_F(ShapedStream, AStreamStartsAtTheClockFrameItIsGiven) {
    const std::unique_ptr<TAudioStream> stream = Open(Sine(441, 1), {});
    stream->Play(true, 1000);
    std::vector<float> played;
    std::vector<float> block(512 * 2);
    std::vector<int> fromStream;
    for (uint64_t clock = 0; clock < 4096; clock += 512) {
        stream->FeedAhead(4096);
        fromStream.push_back(stream->Render(block.data(), 512, 1.0f, clock));
        played.insert(played.end(), block.begin(), block.end());
    }
    EXPECT_EQ(fromStream[0], 0);
    EXPECT_EQ(fromStream[1], 24);
    EXPECT_EQ(fromStream[2], 512);
    EXPECT_EQ(Peak(std::vector<float>(played.begin(), played.begin() + 2 * 1000)), 0.0f);
    for (int i = 0; i < 200; ++i)
        EXPECT_NEAR(played[2 * size_t(1000 + i)], 0.5 * std::sin(2 * M_PI * 441 * i / Rate), 1e-4) << i;
}
