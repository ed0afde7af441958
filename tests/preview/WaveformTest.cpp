#include "audio/AudioDecoders.h"
#include "audio/AudioEngine.h"
#include "audio/SndFileDecoder.h"
#include "preview/DrawWaveformThread.h"
#include "preview/ui/PreviewPalette.h"
#include "preview/ui/WaveformFrame.h"

#include "support/AudioFiles.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <sndfile.h>
#include <vector>

// The waveform view on real files: the outline's geometry, its failures, and how
// the frame handles its worker across file changes.
namespace {

constexpr int Height = 200; // centre 100, scale 97
int Y(double v) {
    return int(std::lrint(100 - 97 * v));
}

// A float WAV whose first channel holds First and every other channel Others.
void WriteConstant(const QString& path, int channels, int64_t frames, float first, float others = -0.75f) {
    std::vector<float> values(size_t(frames * channels), others);
    for (int64_t i = 0; i < frames; ++i)
        values[size_t(i * channels)] = first;
    WriteFloatFrames(path, channels, values);
}

// A float WAV of silence with single-frame spikes: {frame, channel, value}.
struct TSpike {
    int64_t Frame;
    int Channel;
    float Value;
};
void WriteSpikes(const QString& path, int channels, int64_t frames, const std::vector<TSpike>& spikes) {
    std::vector<float> values(size_t(frames * channels), 0.0f);
    for (const TSpike& spike : spikes)
        values.at(size_t(spike.Frame * channels + spike.Channel)) = spike.Value;
    WriteFloatFrames(path, channels, values);
}

// The real libsndfile decoder, recording how many frames each read asks for.
class TRecordingFactory : public TAudioDecoderFactory {
public:
    mutable std::mutex Lock;
    mutable std::vector<int64_t> Reads;

    std::unique_ptr<TAudioDecoder> Open(const QString& fileName) const override {
        struct TRecordingDecoder : TAudioDecoder {
            std::unique_ptr<TAudioDecoder> Inner;
            const TRecordingFactory* Owner = nullptr;
            int SampleRate() const override { return Inner->SampleRate(); }
            int Channels() const override { return Inner->Channels(); }
            int BitsPerSample() const override { return Inner->BitsPerSample(); }
            int64_t LengthInFrames() const override { return Inner->LengthInFrames(); }
            qint64 FileSize() const override { return Inner->FileSize(); }
            bool Seek(int64_t frame) override { return Inner->Seek(frame); }
            int64_t Read(float* buffer, int64_t frameCount) override {
                std::lock_guard<std::mutex> locker(Owner->Lock);
                Owner->Reads.push_back(frameCount);
                return Inner->Read(buffer, frameCount);
            }
        };
        auto decoder = std::make_unique<TRecordingDecoder>();
        decoder->Inner = TSndFileDecoderFactory().Open(fileName);
        decoder->Owner = this;
        return decoder;
    }
    QString Name() const override { return QStringLiteral("recording"); }
    QString Version() const override { return {}; }
    QList<TDecoderFormat> Formats() const override { return {}; }
};

struct WaveformFixture : ::testing::Test {
    QTemporaryDir dir;
    TAudioDecoders decoders;
    WaveformFixture() { decoders.Add(std::make_unique<TSndFileDecoderFactory>()); }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A frame whose picture is Width × Height pixels.
    std::unique_ptr<TWaveformFrame> NewFrame(int width, const TAudioDecoders& using_) {
        auto frame = std::make_unique<TWaveformFrame>(using_);
        frame->resize(width + 6, Height + 6);
        frame->show();
        return frame;
    }

    static void WaitDone(TWaveformFrame& frame) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.WorkerRunning(); }, 10000));
    }
};

int CountColor(const QImage& picture, const QColor& color, int row = -1) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((row < 0 || y == row) && picture.pixelColor(x, y) == color)
                ++count;
    return count;
}

QLabel* Label(TWaveformFrame& frame, const char* name) {
    return frame.findChild<QLabel*>(QLatin1String(name));
}

} // namespace

struct TGeometryCase {
    int64_t Frames;
    int Width;
    int MarkerRowPixels; // dark pixels two rows above the outline: the squares' top edges
};

class WaveformGeometry : public WaveformFixture, public ::testing::WithParamInterface<TGeometryCase> {};

// A constant signal draws a straight line at its level from the first column to the
// last completed one; squares appear only when every frame has 4 pixels or more.
TEST_P(WaveformGeometry, OutlineColumnsAndMarkers) {
    const TGeometryCase& c = GetParam();
    WriteConstant(Path("constant.wav"), 1, c.Frames, 0.25f);
    auto frame = NewFrame(c.Width, decoders);
    frame->SetFilename(Path("constant.wav"));
    WaitDone(*frame);
    ASSERT_TRUE(frame->Complete());
    const QImage& picture = frame->OffscreenPicture();
    ASSERT_EQ(picture.size(), QSize(c.Width, Height));
    for (int x = 0; x <= c.Width - 2; ++x)
        ASSERT_EQ(picture.pixelColor(x, Y(0.25)), CurrentPreviewColors().Foreground) << "x " << x;
    EXPECT_EQ(CountColor(picture, CurrentPreviewColors().Foreground, Y(0.25) - 2), c.MarkerRowPixels);
    EXPECT_EQ(CountColor(picture, CurrentPreviewColors().Accent, 100), c.Width); // the centre line
    // What the view shows is the finished picture.
    EXPECT_EQ(frame->DisplayedPicture(), picture);
}

INSTANTIATE_TEST_SUITE_P(Examples, WaveformGeometry,
                         ::testing::Values(TGeometryCase{601, 601, 0},    // one frame per column
                                           TGeometryCase{301, 601, 0},    // two frames per column
                                           TGeometryCase{151, 601, 600},  // a 4-pixel square on every frame
                                           TGeometryCase{151, 1201, 600}, // the same squares, spaced apart
                                           TGeometryCase{44100, 601, 0}));

TEST_F(WaveformFixture, ASingleFrameShowsOnlyTheCentreLineAndIsComplete) {
    WriteConstant(Path("one.wav"), 1, 1, 0.9f);
    auto frame = NewFrame(300, decoders);
    frame->SetFilename(Path("one.wav"));
    WaitDone(*frame);
    EXPECT_TRUE(frame->Complete());
    EXPECT_EQ(CountColor(frame->OffscreenPicture(), CurrentPreviewColors().Foreground), 0);
    EXPECT_EQ(CountColor(frame->OffscreenPicture(), CurrentPreviewColors().Accent, 100), 300);
    EXPECT_TRUE(Label(*frame, "lblMessage")->isHidden());
}

// Only the first channel is drawn, also across the block boundaries of a
// 6-channel file, which is read in blocks of 85 frames (2040 bytes).
TEST_F(WaveformFixture, OnlyTheFirstChannelIsDrawnInBlocksOfWholeFrames) {
    for (int channels : {2, 6}) {
        SCOPED_TRACE(channels);
        auto recording = std::make_unique<TRecordingFactory>();
        TRecordingFactory* factory = recording.get();
        TAudioDecoders recorded;
        recorded.Add(std::move(recording));
        WriteConstant(Path("multi.wav"), channels, 1000, 0.25f, -0.75f);
        auto frame = NewFrame(400, recorded);
        frame->SetFilename(Path("multi.wav"));
        WaitDone(*frame);
        ASSERT_TRUE(frame->Complete());
        EXPECT_EQ(frame->OffscreenPicture().pixelColor(200, Y(0.25)), CurrentPreviewColors().Foreground);
        EXPECT_EQ(CountColor(frame->OffscreenPicture(), CurrentPreviewColors().Foreground, Y(-0.75)), 0);

        const int block = 512 / channels; // 256 or 85 frames
        std::lock_guard<std::mutex> locker(factory->Lock);
        ASSERT_GE(factory->Reads.size(), 3u);
        EXPECT_EQ(factory->Reads.front(), 1);
        for (size_t i = 1; i < factory->Reads.size(); ++i)
            EXPECT_EQ(factory->Reads[i], block);
        EXPECT_EQ(WaveformBlockFrames(channels), block);
    }
}

// Many frames share a column: a lone peak or trough anywhere in a block reaches the
// outline at its own column, while the other channels' peaks never show.
TEST_F(WaveformFixture, EveryPeakOfTheFirstChannelReachesItsColumn) {
    const int64_t frames = 44101; // 73.5 frames a column on 601 pixels
    const double step = 600.0 / double(frames - 1);
    const std::vector<int64_t> peaks = {1, 1000, 1001, 1002, 1003, 9999, 30001, 44000};
    for (int channels : {1, 2, 3}) {
        SCOPED_TRACE(channels);
        std::vector<TSpike> spikes;
        for (size_t i = 0; i < peaks.size(); ++i) {
            spikes.push_back({peaks[i], 0, i % 2 ? -0.6f : 0.9f});
            if (channels > 1)
                spikes.push_back({(peaks[i] + 5000) % frames, channels - 1, -0.9f});
        }
        WriteSpikes(Path("peaks.wav"), channels, frames, spikes);
        auto frame = NewFrame(601, decoders);
        frame->SetFilename(Path("peaks.wav"));
        WaitDone(*frame);
        ASSERT_TRUE(frame->Complete());
        const QImage& picture = frame->OffscreenPicture();
        for (size_t i = 0; i < peaks.size(); ++i) {
            const int y = Y(i % 2 ? -0.6 : 0.9);
            // A column of frames with x in (c − 1, c] is drawn at x = c.
            const int x = std::max(1, int(std::ceil(double(peaks[i]) * step)));
            EXPECT_EQ(picture.pixelColor(x, y), CurrentPreviewColors().Foreground) << "peak at " << peaks[i];
        }
        EXPECT_EQ(CountColor(picture, CurrentPreviewColors().Foreground, Y(-0.9)), 0);
        // Between the peaks the outline lies on the centre.
        EXPECT_EQ(picture.pixelColor(150, 100), CurrentPreviewColors().Foreground);
        EXPECT_EQ(picture.pixelColor(150, Y(0.9)), CurrentPreviewColors().Background);
    }
}

TEST_F(WaveformFixture, FilesThatCannotBeDrawnShowTheMessage) {
    WriteWholeFile(Path("garbage.wav"), QByteArray(4096, 'x'));
    WriteConstant(Path("empty.wav"), 2, 0, 0.0f);
    WriteWholeFile(Path("zero.wav"), QByteArray());
    for (const char* name : {"garbage.wav", "empty.wav", "zero.wav", "missing.wav"}) {
        SCOPED_TRACE(name);
        auto frame = NewFrame(300, decoders);
        frame->SetFilename(Path(name));
        WaitDone(*frame);
        EXPECT_FALSE(frame->Complete());
        EXPECT_FALSE(Label(*frame, "lblMessage")->isHidden());
        EXPECT_EQ(Label(*frame, "lblMessage")->text(), QStringLiteral("No waveform preview available"));
        EXPECT_TRUE(Label(*frame, "lblProgress")->isHidden());
        // No playback line over a failed outline.
        frame->DrawPlaybackPosition(0.5f);
        EXPECT_EQ(CountColor(frame->DisplayedPicture(), CurrentPreviewColors().PlaybackLine), 0);
    }
}

TEST_F(WaveformFixture, ThePlaybackLineMovesOverTheFinishedOutlineOnly) {
    WriteConstant(Path("a.wav"), 1, 44100, 0.25f);
    auto frame = NewFrame(500, decoders);
    frame->SetFilename(Path("a.wav"));
    frame->DrawPlaybackPosition(0.5f); // still generating: nothing drawn
    EXPECT_EQ(CountColor(frame->DisplayedPicture(), CurrentPreviewColors().PlaybackLine), 0);
    WaitDone(*frame);
    ASSERT_TRUE(frame->Complete());

    frame->DrawPlaybackPosition(0.5f);
    const QImage& shown = frame->DisplayedPicture();
    EXPECT_EQ(CountColor(shown, CurrentPreviewColors().PlaybackLine), Height);
    EXPECT_EQ(shown.pixelColor(250, 0), CurrentPreviewColors().PlaybackLine);
    frame->DrawPlaybackPosition(0.1f);
    EXPECT_EQ(CountColor(shown, CurrentPreviewColors().PlaybackLine), Height);
    EXPECT_EQ(shown.pixelColor(50, 10), CurrentPreviewColors().PlaybackLine);
    // The old column is restored from the outline.
    EXPECT_EQ(shown.copy(250, 0, 1, Height), frame->OffscreenPicture().copy(250, 0, 1, Height));
}

TEST_F(WaveformFixture, TheSameNameKeepsThePictureAndANewNameOrSizeRedraws) {
    WriteConstant(Path("a.wav"), 1, 1000, 0.25f);
    WriteConstant(Path("b.wav"), 1, 1000, -0.25f);
    auto frame = NewFrame(300, decoders);
    frame->SetFilename(Path("a.wav"));
    WaitDone(*frame);
    frame->DrawPlaybackPosition(0.5f);
    frame->SetFilename(Path("a.wav"));
    EXPECT_FALSE(frame->WorkerRunning());
    EXPECT_TRUE(frame->Complete());
    EXPECT_EQ(frame->DisplayedPicture().pixelColor(150, 0), CurrentPreviewColors().PlaybackLine);

    frame->SetFilename(Path("b.wav"));
    EXPECT_FALSE(frame->Complete());
    EXPECT_EQ(CountColor(frame->DisplayedPicture(), CurrentPreviewColors().Foreground), 0); // blank meanwhile
    WaitDone(*frame);
    EXPECT_EQ(frame->OffscreenPicture().pixelColor(150, Y(-0.25)), CurrentPreviewColors().Foreground);

    frame->resize(406, Height + 6);
    EXPECT_FALSE(frame->Complete());
    WaitDone(*frame);
    EXPECT_EQ(frame->OffscreenPicture().size(), QSize(400, Height));

    frame->SetFilename(QString());
    EXPECT_FALSE(frame->WorkerRunning());
    EXPECT_EQ(CountColor(frame->DisplayedPicture(), CurrentPreviewColors().Background), 400 * Height);
}

// Holding a key down through a list: every change asks the running worker to
// stop, only the last name is drawn, and no change waits for a worker.
TEST_F(WaveformFixture, RapidChangesEndWithThePictureOfTheLastFile) {
    WriteSoundFile(Path("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 44100 * 60});
    WriteConstant(Path("last.wav"), 1, 1000, 0.25f);
    auto frame = NewFrame(600, decoders);
    for (int i = 0; i < 200; ++i) {
        frame->SetFilename(i % 2 ? Path("long.wav") : Path("missing.wav"));
        QCoreApplication::processEvents();
    }
    frame->SetFilename(Path("last.wav"));
    WaitDone(*frame);
    ASSERT_TRUE(frame->Complete());
    EXPECT_EQ(frame->OffscreenPicture().pixelColor(300, Y(0.25)), CurrentPreviewColors().Foreground);
    // Destroying the frame while a worker decodes a long file stops it.
    frame->SetFilename(Path("long.wav"));
    QTest::qWait(20);
    frame.reset();
}

TEST_F(WaveformFixture, AClickOnThePictureReportsTheFractionOfItsWidth) {
    auto frame = NewFrame(400, decoders);
    float clicked = -1;
    frame->SetOnPlaybackPositionClick([&](float position) { clicked = position; });
    QWidget* image = frame->findChild<QWidget*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FLOAT_EQ(clicked, 0.25f);
}

namespace {

// The band colour nearest to the outline's pixels in column x (its centre line left out).
QString NearestBandAt(const QImage& picture, int x) {
    const TPreviewColors colors = CurrentPreviewColors();
    const std::pair<QString, QColor> bands[] = {{QStringLiteral("low"), colors.Bands.Low},
                                                {QStringLiteral("mid"), colors.Bands.Mid},
                                                {QStringLiteral("high"), colors.Bands.High}};
    for (int y = 0; y < picture.height(); ++y) {
        const QColor pixel = picture.pixelColor(x, y);
        if (pixel == colors.Background || pixel == colors.Accent)
            continue;
        const auto distance = [&](const QColor& c) {
            return std::hypot(pixel.red() - c.red(), pixel.green() - c.green(), pixel.blue() - c.blue());
        };
        return std::min_element(
                   std::begin(bands), std::end(bands),
                   [&](const auto& a, const auto& b) { return distance(a.second) < distance(b.second); })
            ->first;
    }
    return QStringLiteral("none");
}

} // namespace

// Coloured by sound, a bass tone, a tone in the mids and a high one each take
// their band's colour along their stretch; plain again, the outline has one colour.
TEST_F(WaveformFixture, ByItsSoundEachStretchTakesItsBandsColour) {
    std::vector<float> values;
    for (const double hz : {60.0, 800.0, 7000.0})
        for (int i = 0; i < 44100; ++i)
            values.push_back(float(0.5 * std::sin(2 * M_PI * hz * i / 44100)));
    WriteFloatFrames(Path("three.wav"), 1, values);
    auto frame = NewFrame(300, decoders);
    frame->SetBySound(true);
    frame->SetFilename(Path("three.wav"));
    WaitDone(*frame);
    ASSERT_TRUE(frame->Complete());
    EXPECT_EQ(NearestBandAt(frame->OffscreenPicture(), 50), QStringLiteral("low"));
    EXPECT_EQ(NearestBandAt(frame->OffscreenPicture(), 150), QStringLiteral("mid"));
    EXPECT_EQ(NearestBandAt(frame->OffscreenPicture(), 250), QStringLiteral("high"));

    frame->SetBySound(false);
    WaitDone(*frame);
    ASSERT_TRUE(frame->Complete());
    EXPECT_GT(CountColor(frame->OffscreenPicture(), CurrentPreviewColors().Foreground), 300);
    EXPECT_EQ(CountColor(frame->OffscreenPicture(), CurrentPreviewColors().Bands.Low), 0);
}
