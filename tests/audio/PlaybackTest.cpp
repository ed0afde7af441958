#include "audio/AudioEngine.h"

#include "support/AudioFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sndfile.h>

// Playback on the silent device, which consumes audio in real time.
namespace {

struct PlaybackFixture : ::testing::Test {
    QTemporaryDir dir;
    TAudioEngine audio;

    QString Write(const char* name, const TTestSignal& signal) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, signal);
        return path;
    }
};

} // namespace

TEST_F(PlaybackFixture, AShortFilePlayedToItsEndIsRewoundAndStopped) {
    audio.Open(Write("short.wav", {44100, 2, 4410}), true);
    EXPECT_FALSE(audio.IsPlaying());
    audio.Play(true);
    EXPECT_TRUE(audio.IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !audio.IsPlaying(); }, 5000));
    EXPECT_EQ(audio.Position(), 0.0f);
    EXPECT_EQ(audio.PositionInSeconds(), 0);
    // Played again, it starts from the beginning and ends again.
    audio.Play(false);
    EXPECT_TRUE(audio.IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !audio.IsPlaying(); }, 5000));
}

TEST_F(PlaybackFixture, LoopingKeepsPlayingPastTheEnd) {
    audio.SetLoop(true);
    audio.Open(Write("loop.wav", {48000, 1, 2400}), true); // 50 ms, resampled to the device
    audio.Play(true);
    QTest::qWait(300);
    EXPECT_TRUE(audio.IsPlaying());
    audio.SetLoop(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !audio.IsPlaying(); }, 5000));
}

TEST_F(PlaybackFixture, PositionAdvancesWhilePlayingAndSeeks) {
    audio.Open(Write("long.wav", {44100, 2, 44100 * 4}), true);
    EXPECT_EQ(audio.Position(), 0.0f);
    audio.Play(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Position() > 0.0f; }, 5000));
    // While playing, the position moves on from the seek at once: how far depends
    // on the scheduler, that it never falls short of the seek does not.
    audio.SetPosition(0.5f);
    EXPECT_GE(audio.Position(), 0.4999f);
    EXPECT_LT(audio.Position(), 0.75f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Position() > 0.52f; }, 5000));
    audio.Pause();
    const float paused = audio.Position();
    QTest::qWait(100);
    EXPECT_EQ(audio.Position(), paused);
    // Paused, a seek lands exactly.
    audio.SetPosition(0.5f);
    EXPECT_NEAR(audio.Position(), 0.5f, 1e-4f);
    EXPECT_EQ(audio.PositionInSeconds(), 2);
    audio.SetPosition(paused);
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_THROW(audio.Pause(), EAudioEngine);
    audio.Play(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Position() > paused; }, 5000));
    // Seeking while stopped moves the start of the next play.
    audio.Stop();
    audio.SetPosition(0.25f);
    EXPECT_NEAR(audio.Position(), 0.25f, 1e-4f);
}

TEST_F(PlaybackFixture, LevelsJumpToThePeakAndFallByAFixedStep) {
    int left = -1;
    int right = -1;
    audio.GetVULevel(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    audio.SetLoop(true);
    audio.Open(Write("loud.wav", {44100, 2, 44100, 1.0}), true);
    audio.Play(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            audio.GetVULevel(left, right);
            return left >= 32700 && right >= 32700;
        },
        5000));

    // A silent stream: the held level falls by 1500 per call and reaches 0 on the 22nd.
    audio.Open(Write("silent.wav", {44100, 2, 44100, 0.0}), true);
    audio.Play(true);
    int calls = 0;
    for (audio.GetVULevel(left, right); left > 0 && calls < 100; audio.GetVULevel(left, right))
        ++calls;
    EXPECT_EQ(calls + 1, 22);
    EXPECT_EQ(right, 0);
}

TEST_F(PlaybackFixture, AFileDeletedWhilePlayingPlaysOn) {
    const QString path = Write("gone.wav", {44100, 2, 44100});
    audio.Open(path, true);
    audio.Play(true);
    QFile::remove(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.Position() > 0.1f; }, 5000));
    EXPECT_TRUE(audio.IsPlaying());
}

// A loop rendered anew at another tempo takes over where the old one stood in
// its length and plays on; with nothing playing it is only opened.
TEST_F(PlaybackFixture, ASwitchedFileGoesOnFromTheSameShareOfItsLength) {
    const QString slower = Write("slower.wav", {44100, 2, 44100 * 6});
    audio.Open(Write("loop.wav", {44100, 2, 44100 * 4}), true);
    audio.Play(true);
    audio.SetPosition(0.5f);
    audio.SwitchTo(slower, {});
    EXPECT_TRUE(audio.IsPlaying());
    EXPECT_EQ(audio.FileName(), slower);
    EXPECT_GE(audio.Position(), 0.4999f);
    EXPECT_LT(audio.Position(), 0.75f);

    audio.Stop();
    audio.SwitchTo(Write("stopped.wav", {44100, 2, 44100}), {});
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_EQ(audio.Position(), 0.0f);
}
