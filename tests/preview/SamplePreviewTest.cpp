/*
 * Tests the sample preview panel over a real TAudioEngine, covering the format and duration texts,
 * the file it shows for a sample or a REX loop, the muted indicator, seeking, meters, the main
 * window's commands, the song row and palette contrast. The fixture builds an engine and a
 * TSamplePreviewFrame over a temporary directory and shows the panel at 700 × 220. Tests reach the
 * panel's widgets by their object names and drive them with QTest. Callbacks such as
 * SetOnPlayRequested stand in for the main window, and where playback must really happen, a test
 * wires them to the engine itself.
 */
#include "audio/AudioEngine.h"
#include "db/SampleCache.h"
#include "preview/ui/PreviewPalette.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/SongControls.h"
#include "preview/ui/VuFrame.h"
#include "preview/ui/WaveformFrame.h"

#include "support/AudioFiles.h"
#include "widgets/PaletteColors.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sndfile.h>

// The preview panel over a real engine on the silent device.
namespace {

// Members are built in declaration order and destroyed in reverse, so dir and audio exist before
// the panel that takes them and outlive it.
struct PreviewFixture : ::testing::Test {
    QTemporaryDir dir;
    TAudioEngine audio;
    TSamplePreviewFrame panel{audio, dir.path()};

    // The panel is shown so that its children can report themselves visible and its timers behave
    // as they do on screen.
    PreviewFixture() {
        panel.resize(700, 220);
        panel.show();
    }

    // Looks up a descendant by object name, defaulting to QLabel; when none is found, it records a
    // failure naming it and returns null.
    template <typename T = QLabel> T* Child(const char* name) {
        T* child = panel.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Text(const char* name) { return Child(name)->text(); }

    // Builds the catalogue record the panel displays; Path ends in a slash while Name and
    // Extension stay separate, and the filename test expects them joined as dir/snare.wav.
    TSampleData Sample(const char* name, int rate = 44100, int bits = 16, int channels = 2,
                       int duration = 1000) {
        TSampleData data;
        data.Path = dir.path() + QLatin1Char('/');
        data.Name = QString::fromUtf8(name);
        data.Extension = QStringLiteral("wav");
        data.FileType = QStringLiteral("WAV");
        data.SampleRate = rate;
        data.BitsPerSample = bits;
        data.Channels = channels;
        data.Duration = duration;
        data.CanPlay = true;
        return data;
    }
    // Writes a real 16-bit PCM WAV so that the engine can open and play it.
    QString Write(const char* name, const TTestSignal& signal) {
        const QString path = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".wav"));
        WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, signal);
        return path;
    }
};

// One row of the parameterised summary test, holding the sample's properties and the texts
// expected for them.
struct TSummaryCase {
    int Rate, Bits, Channels, Duration;
    const char* Format;
    const char* DurationText;
};

class PreviewSummary : public PreviewFixture, public ::testing::WithParamInterface<TSummaryCase> {};

} // namespace

TEST_P(PreviewSummary, FormatAndDuration) {
    const TSummaryCase& c = GetParam();
    panel.DisplayWaveform(Sample("kick", c.Rate, c.Bits, c.Channels, c.Duration));
    EXPECT_EQ(Text("pnlFormat"), QString::fromUtf8(c.Format));
    EXPECT_EQ(Text("lblDuration"), QString::fromUtf8(c.DurationText));
}

// Durations are in milliseconds and round to whole seconds: 3725 gives 0:04, 61499 gives 1:01,
// 3600000 gives 1:00:00, and 2500 gives 0:02 because halves go to even. Zero rate or bits drop out
// of the format text, and with everything zero it reads Undefined.
INSTANTIATE_TEST_SUITE_P(
    Samples, PreviewSummary,
    ::testing::Values(TSummaryCase{48000, 24, 6, 3725, "Format: 48kHz 24bit 6ch", "0:04"},
                      TSummaryCase{0, 0, 0, 3600000, "Format: Undefined", "1:00:00"},
                      TSummaryCase{44100, 16, 2, 0, "Format: 44.1kHz 16bit Stereo", "0:00"},
                      TSummaryCase{8000, 0, 1, 2500, "Format: 8kHz Mono", "0:02"}, // halves to even
                      TSummaryCase{0, 0, 3, 61499, "Format: 3ch", "1:01"}));

// A sample file is drawn from its own path, but an rx2 loop shows its own name while the waveform
// is drawn from RexPreview.wav in the panel's directory.
TEST_F(PreviewFixture, ShowsTheSampleFileOrTheRenderedLoopAndClearsAgain) {
    panel.DisplayWaveform(Sample("snare"));
    const QString file = dir.path() + QStringLiteral("/snare.wav");
    EXPECT_EQ(Text("lblFilename"), file);
    EXPECT_EQ(panel.WaveformFrame()->Filename(), file);
    EXPECT_TRUE(Child<QTimer>("tmrVU")->isActive());

    TSampleData loop = Sample("groove");
    loop.Extension = QStringLiteral("rx2");
    loop.FileType = QStringLiteral("ReCycle");
    panel.DisplayWaveform(loop);
    EXPECT_EQ(Text("lblFilename"), dir.path() + QStringLiteral("/groove.rx2"));
    EXPECT_EQ(panel.WaveformFrame()->Filename(), dir.path() + QStringLiteral("/RexPreview.wav"));

    // Clear empties the name and format, resets both times to 0:00, drops the waveform file and
    // stops the meter timer.
    panel.Clear();
    EXPECT_EQ(Text("lblFilename"), QString());
    EXPECT_EQ(Text("pnlFormat"), QString());
    EXPECT_EQ(Text("lblDuration"), QStringLiteral("0:00"));
    EXPECT_EQ(Text("lblPosition"), QStringLiteral("0:00"));
    EXPECT_EQ(panel.WaveformFrame()->Filename(), QString());
    EXPECT_FALSE(Child<QTimer>("tmrVU")->isActive());
}

TEST_F(PreviewFixture, TheMutedIndicatorCoversTheMetersExactlyAtVolumeZero) {
    std::vector<int> volumes;
    // Forwards each change to the engine so that the test can check both the calls and the
    // engine's volume.
    panel.SetOnVolumeChanged([&](int volume) {
        volumes.push_back(volume);
        audio.SetVolume(volume);
    });
    QSlider* slider = panel.VolumeSlider();
    QWidget* muted = Child<QWidget>("pnlMuted");
    QTimer* fade = Child<QTimer>("tmrMutedFade");
    // Created at 0 before anyone listens: muted, and animating.
    EXPECT_TRUE(muted->isVisible());
    EXPECT_TRUE(fade->isActive());

    // A volume of 1 hides the indicator and stops its fade timer, and returning to 0 brings both
    // back; the callback sees 1 and then 0, in that order.
    slider->setValue(1);
    EXPECT_FALSE(muted->isVisible());
    EXPECT_FALSE(fade->isActive());
    slider->setValue(0);
    EXPECT_TRUE(muted->isVisible());
    EXPECT_TRUE(fade->isActive());
    EXPECT_EQ(audio.Volume(), 0);
    EXPECT_EQ(volumes, (std::vector<int>{1, 0}));
    // The animation draws the 91 × 17 pictures.
    QTest::qWait(60);
    EXPECT_EQ(Child("imgMuted")->pixmap().size(), QSize(91, 17));
}

// Each row holds milliseconds, the picture (0 or 1) and the alpha expected: picture 0 holds at 0
// up to 1000 ms, then rises one step per millisecond to 255 at 1255 and stays there; picture 1
// mirrors it, going 255, 155 at 1100 and 0 at 1300.
TEST(MutedBlend, HoldsEachPictureThenCrossFades) {
    const int cases[][3] = {{0, 0, 0},      {999, 0, 0},    {1000, 0, 0}, {1100, 0, 100}, {1255, 0, 255},
                            {1256, 0, 255}, {2255, 0, 255}, {0, 1, 255},  {1100, 1, 155}, {1300, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MutedBlendAlpha(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// Pressing the position bar while nothing plays runs the main window's Play
// command first, then jumps to the pressed point.
TEST_F(PreviewFixture, SeekingStartsPlaybackFirst) {
    // Four seconds of stereo, long enough for the seek and the timer checks to happen while it
    // plays.
    const QString file = Write("loop", {44100, 2, 44100 * 4});
    int plays = 0;
    panel.SetOnPlayRequested([&] {
        ++plays;
        audio.Open(file, true);
        audio.Play(true);
    });
    panel.DisplayWaveform(Sample("loop"));
    QSlider* bar = Child<QSlider>("trkPlaybackPosition");
    // A press at half the bar's width starts playback through the callback once, then seeks to
    // about 0.5.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
    EXPECT_EQ(plays, 1);
    ASSERT_TRUE(audio.IsPlaying());
    EXPECT_NEAR(audio.Position(), 0.5f, 0.02f);
    // Already playing: only the seek.
    panel.SeekTo(0.25f);
    EXPECT_EQ(plays, 1);
    EXPECT_NEAR(audio.Position(), 0.25f, 0.02f);
    // The meter timer follows the engine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() >= 2500; }, 3000));
    EXPECT_EQ(Text("lblPosition"), QStringLiteral("0:01"));
    audio.Stop();
}

TEST_F(PreviewFixture, ASeekThatCannotStartPlaybackDoesNothing) {
    panel.SetOnPlayRequested([] {}); // the file was missing: the command only told the user
    // The callback starts nothing, so the seek must leave the engine stopped at position 0.
    panel.SeekTo(0.5f);
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_EQ(audio.Position(), 0.0f);
}

TEST_F(PreviewFixture, MetersFollowTheEngineAndFallBackToZero) {
    const QString file = Write("tone", {44100, 2, 44100 * 2, 0.9});
    panel.DisplayWaveform(Sample("tone"));
    audio.Open(file, true);
    audio.Play(true);
    const TVuFrame* meters = panel.VuFrame();
    // While the 0.9 tone plays, both meters must rise above 20000, and after Stop both must fall
    // back to 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return meters->LevelL() > 20000 && meters->LevelR() > 20000; }, 3000));
    audio.Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return meters->LevelL() == 0 && meters->LevelR() == 0; }, 3000));
    // Once the outline is complete the timer draws the playback line where the engine stands.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage& shown = panel.WaveformFrame()->DisplayedPicture();
            // The column at the engine's fraction of the picture's width must hold the playback
            // line colour in row 0.
            const int x = int(std::lrint(shown.width() * audio.Position()));
            return shown.width() > 0 && shown.pixelColor(x, 0) == CurrentPreviewColors().PlaybackLine;
        },
        5000));
}

TEST_F(PreviewFixture, ThePicturesAndTheCloseButtonRunTheMainWindowsCommands) {
    QStringList calls;
    panel.SetOnPlayRequested([&] { calls << QStringLiteral("play"); });
    panel.SetOnStopRequested([&] { calls << QStringLiteral("stop"); });
    panel.SetOnClosed([&] { calls << QStringLiteral("closed"); });
    // Clicking the play picture, the stop picture and the close button must call the three
    // callbacks in that order.
    QTest::mouseClick(Child("imgPlay"), Qt::LeftButton);
    QTest::mouseClick(Child("imgStop"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("btnWaveformClose"), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("play"), QStringLiteral("stop"), QStringLiteral("closed")}));
    // The pictures come from the program's resources.
    for (const char* name : {"imgPlay", "imgStop", "imgMuted1", "imgMuted2"})
        EXPECT_GT(Child(name)->pixmap().toImage().pixelColor(8, 8).alpha(), 0) << name;
}

// The song row shows the settings it is given without handing them back, and hands on
// each change the user makes, from the panel and from its menu alike.
TEST_F(PreviewFixture, TheSongRowHandsOnEachChangeFromThePanelAndTheMenu) {
    TSongControls* song = panel.SongControls();
    std::vector<TPreviewSettings> changes;
    song->OnChanged = [&](const TPreviewSettings& settings) { changes.push_back(settings); };
    TPreviewSettings shown;
    shown.SongTempo = 97;
    shown.SongKey = 21;
    // SetSettings only displays the values, so OnChanged must not fire; key 21 is shown as A
    // minor.
    song->SetSettings(shown);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(song->spnSongTempo->value(), 97);
    EXPECT_EQ(song->cbbSongKey->currentText(), QStringLiteral("A minor"));
    EXPECT_FALSE(song->btnSync->isChecked());

    QTest::mouseClick(song->btnSync, Qt::LeftButton);
    song->spnSongTempo->setValue(128.5);
    song->spnTranspose->setValue(-3);
    QMenu* menu = song->Menu();
    menu->findChild<QAction*>(QStringLiteral("actPreviousSongKey"))->trigger(); // A minor to G# minor
    menu->findChild<QAction*>(QStringLiteral("actNextSongKey"))->trigger();
    song->actMatchLoudness->trigger();
    // The six changes are the sync click, the tempo, the transpose, the previous key, the next key
    // and loudness matching, so the fourth change holds key 20 and the last is back at 21.
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[3].SongKey, 20);
    const TPreviewSettings& last = changes.back();
    EXPECT_TRUE(last.Sync);
    EXPECT_EQ(last.SongTempo, 128.5);
    EXPECT_EQ(last.Transpose, -3);
    EXPECT_EQ(last.SongKey, 21);
    EXPECT_FALSE(last.MatchLoudness);
    EXPECT_FALSE(song->actOnlyTurnDown->isEnabled()) << "only turning down means nothing without matching";
    EXPECT_TRUE(menu->actions().contains(song->actSync));
}

// In a light and a dark scheme alike, the panel's texts, outline, meters and
// playback line stand out from its background: every colour comes from the palette.
TEST(PreviewColors, StandOutInALightAndADarkScheme) {
    // The application palette is saved because the loop replaces it for each scheme.
    const QPalette original = QApplication::palette();
    const struct {
        const char* Scheme;
        QPalette Palette;
    } schemes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}};
    for (const auto& s : schemes) {
        const TPreviewColors colors = PreviewColorsFor(s.Palette);
        EXPECT_GE(ContrastRatio(colors.Foreground, colors.Background), 4.5) << s.Scheme;
        EXPECT_GE(ContrastRatio(colors.PlaybackLine, colors.Background), 3.0) << s.Scheme;
        EXPECT_GE(ContrastRatio(colors.Accent, colors.Background), 1.3) << s.Scheme;

        // The palette is set application-wide before the panel is built, so that the panel and its
        // labels take it up.
        QApplication::setPalette(s.Palette);
        QTemporaryDir dir;
        TAudioEngine audio;
        TSamplePreviewFrame panel(audio, dir.path());
        const QColor background = panel.palette().color(QPalette::Window);
        // Every label's text colour must reach 4.5 against the panel's window colour.
        for (const QLabel* label : panel.findChildren<QLabel*>())
            EXPECT_GE(ContrastRatio(label->palette().color(label->foregroundRole()), background), 4.5)
                << s.Scheme << " " << label->objectName().toStdString();
    }
    // Restores the saved palette so that later tests see the original one.
    QApplication::setPalette(original);
}
