#include "BrowseFixture.h"

#include "app/DataModule.h"
#include "audio/AudioEngine.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/LinkStatus.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"
#include "core/AppSettings.h"
#include "db/AnalysisTable.h"
#include "db/SampleDB.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "preview/ui/SamplePreviewer.h"
#include "preview/ui/SongControls.h"
#include "preview/ui/WaveformFrame.h"
#include "rex/Rex.h"
#include "support/AudioFiles.h"
#include "support/LinkPeer.h"
#include "support/LoopbackNetwork.h"
#include "support/MessageBoxRecorder.h"
#include "support/RexFiles.h"

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

const QString CannotPreview = QStringLiteral("It is not possible to preview this file currently.");

// The preview flow over a real data module, a panel and files on disk.
class PreviewFlowTest : public TBrowseTest {
protected:
    void SetUp() override {
        TBrowseTest::SetUp();
        FFolder = FDir.filePath(QStringLiteral("Samples")) + QLatin1Char('/');
        QDir().mkpath(FFolder);
        FPanel = std::make_unique<TSamplePreviewFrame>(*DM->Audio, DM->DataPath);
        FPreviewer = std::make_unique<TSamplePreviewer>(*DM->Audio, *DM->Rex, *DM->DB, DM->DataPath, *FPanel);
        FPreviewer->AutoPreview = [this] { return FAutoPreview; };
    }
    void TearDown() override {
        FPreviewer.reset();
        FPanel.reset();
        TBrowseTest::TearDown();
    }
    // A sample row for a file in the folder, written with the contents given or, for a WAV, a short sound.
    TSampleData Sample(const QString& fileName, int fileTypeID = 1, const QByteArray& contents = {}) {
        const QString path = FFolder + fileName;
        if (!contents.isEmpty())
            WriteWholeFile(path, contents);
        else if (fileName.endsWith(QLatin1String(".wav")))
            WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 44100});
        TTestSample row;
        row.Name = QFileInfo(fileName).completeBaseName();
        row.Extension = QFileInfo(fileName).suffix();
        row.Path = FFolder;
        row.FileTypeID = fileTypeID;
        return *DM->DB->Samples().Data(SampleId(AddSample(row)));
    }
    int PreviewCount(qint64 id) {
        return int(QueryInt(QStringLiteral("SELECT PreviewCount FROM Sample WHERE ID = %1").arg(id)));
    }

    QString FFolder;
    bool FAutoPreview = true;
    std::unique_ptr<TSamplePreviewFrame> FPanel;
    std::unique_ptr<TSamplePreviewer> FPreviewer;
};

} // namespace

TEST_F(PreviewFlowTest, AFocusedSamplePlaysIsCountedAndShown) {
    const TSampleData kick = Sample(QStringLiteral("kick 'one' ü.wav"));
    FPreviewer->SampleListFocusChanged(kick);
    EXPECT_TRUE(DM->Audio->IsPlaying());
    EXPECT_EQ(DM->Audio->FileName(), FFolder + QStringLiteral("kick 'one' ü.wav"));
    EXPECT_EQ(PreviewCount(kick.ID), 1);
    EXPECT_EQ(FPanel->WaveformFrame()->Filename(), TSamplePreviewer::GetSampleFileName(kick));
}

// A reload leaves the list without a focused row. When the window gets the focus
// back (after the file types dialog or the purge wizard closes), the list picks
// its first row itself: the panel shows it, but only the user's own move plays.
TEST_F(PreviewFlowTest, OnlyTheUsersOwnFocusChangesPlayInTheMainWindow) {
    const TSampleData first = Sample(QStringLiteral("a.wav"));
    const TSampleData second = Sample(QStringLiteral("b.wav"));
    DM->AppSettings->SetFirstScanCompleted(true);
    TMainForm form(DM->BrowserContext());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TSampleTreeView* list = form.SampleList()->List();
    form.FolderTree()->setFocus();
    form.SampleList()->Load();
    ASSERT_FALSE(list->currentIndex().isValid());

    list->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_EQ(list->currentIndex().row(), 0);
    EXPECT_FALSE(DM->Audio->IsPlaying());
    EXPECT_EQ(PreviewCount(first.ID), 0);
    EXPECT_EQ(form.SamplePreview()->WaveformFrame()->Filename(), TSamplePreviewer::GetSampleFileName(first));

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(DM->Audio->IsPlaying());
    EXPECT_EQ(DM->Audio->FileName(), TSamplePreviewer::GetSampleFileName(second));
}

// A loop with a tempo plays stretched to the song's with Sync on, and follows a new
// tempo, Sync and key at once while it plays; a one-shot is never stretched.
TEST_F(PreviewFlowTest, ALoopFollowsTheSongsTempoAndKeyWhileItPlays) {
    TTestSample row;
    row.Name = QStringLiteral("groove");
    row.Path = FFolder;
    row.Tempo = 120;
    row.RootNote = 60; // C
    row.Duration = 1000;
    WriteSoundFile(FFolder + QStringLiteral("groove.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                   {44100, 2, 44100});
    const TSampleData loop = *DM->DB->Samples().Data(SampleId(AddSample(row)));
    TPreviewSettings song;
    song.Sync = true;
    song.SongTempo = 100;
    FPreviewer->SetSettings(song);
    FPreviewer->SampleListFocusChanged(loop);
    ASSERT_TRUE(DM->Audio->IsPlaying());
    EXPECT_DOUBLE_EQ(DM->Audio->Shaping().TimeRatio, 1.2);
    EXPECT_EQ(FPanel->findChild<QLabel*>(QStringLiteral("lblDuration"))->text(), QStringLiteral("0:01"));

    song.SongTempo = 60;
    song.SongKey = 7; // G major: C goes up a fifth the nearer way, down a fourth
    FPreviewer->SetSettings(song);
    EXPECT_TRUE(DM->Audio->IsPlaying());
    EXPECT_DOUBLE_EQ(DM->Audio->Shaping().TimeRatio, 2.0);
    EXPECT_NEAR(DM->Audio->Shaping().PitchScale, std::pow(2.0, -5 / 12.0), 1e-9);
    EXPECT_EQ(FPanel->findChild<QLabel*>(QStringLiteral("lblDuration"))->text(), QStringLiteral("0:02"));

    song.Sync = false;
    FPreviewer->SetSettings(song);
    EXPECT_DOUBLE_EQ(DM->Audio->Shaping().TimeRatio, 1.0);

    const TSampleData shot = Sample(QStringLiteral("shot.wav"));
    song.Sync = true;
    FPreviewer->SetSettings(song);
    FPreviewer->SampleListFocusChanged(shot);
    EXPECT_DOUBLE_EQ(DM->Audio->Shaping().TimeRatio, 1.0);
}

// Following a Link session (a DAW's): the status bar says so, the session's tempo
// becomes the song's, and a tempo the user sets goes to the session. Off, the
// session is left and says nothing.
TEST_F(PreviewFlowTest, AFollowedLinkSessionSetsTheSongTempoAndTakesTheUsers) {
    TLoopbackNetwork network;
    if (!network.Usable())
        GTEST_SKIP() << network.Why().toStdString();
    TLinkPeer daw(120);
    QStatusBar statusBar;
    TSongControls& controls = *FPanel->SongControls();
    TLinkStatus link(controls, *FPreviewer, &statusBar);
    controls.OnChanged = [&](const TPreviewSettings& settings) {
        FPreviewer->SetSettings(settings);
        link.Apply(settings);
    };
    auto* label = statusBar.findChild<QLabel*>(QStringLiteral("lblLink"));
    ASSERT_NE(label, nullptr);
    link.Apply(controls.Settings());
    EXPECT_TRUE(label->isHidden());

    controls.actFollowLink->trigger();
    EXPECT_TRUE(FPreviewer->Settings().FollowLink);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Link: no peers yet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.Session().Peers() == 1; }, 5000))
        << "the DAW was not found";
    EXPECT_EQ(label->text(), QStringLiteral("Following Link session: 1 peer"));

    daw.SetTempo(125); // sent as 480,000 µs a beat: exactly 125 BPM
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::abs(FPreviewer->Settings().SongTempo - 125) < 0.01; }, 5000));
    EXPECT_DOUBLE_EQ(controls.spnSongTempo->value(), 125);

    controls.spnSongTempo->setValue(95);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(daw.Tempo() - 95) < 0.01; }, 5000));

    controls.actFollowLink->trigger();
    EXPECT_FALSE(link.Session().Enabled());
    EXPECT_TRUE(label->isHidden());
    controls.OnChanged = nullptr;
}

// Before the analysis has measured a sample its first second sets the level (never
// raising it); the measured level replaces it once the analysis stores it.
TEST_F(PreviewFlowTest, TheFirstSecondsLevelGivesWayToTheAnalysedOne) {
    const QString path = FFolder + QStringLiteral("loud.wav");
    WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 88200, 0.9});
    TTestSample row;
    row.Name = QStringLiteral("loud");
    row.Path = FFolder;
    const qint64 id = AddSample(row);
    FPreviewer->SampleListFocusChanged(*DM->DB->Samples().Data(SampleId(id)));
    ASSERT_TRUE(DM->Audio->IsPlaying());
    // Sines at 0.9 on both sides measure about -1.5 LUFS: turned down by about 16.5 dB.
    EXPECT_NEAR(20 * std::log10(DM->Audio->Shaping().LevelGain), -16.5, 1);

    TStoredAnalysis analysed;
    analysed.Sample = SampleId(id);
    analysed.Version = 1;
    analysed.Loudness = -30;
    analysed.TruePeak = -20;
    analysed.Analysed = QDateTime::currentDateTimeUtc();
    TAnalysisTable::CreateIfMissing(*DM->DB);
    TAnalysisTable(*DM->DB).Write({analysed});
    DM->DB->NoteWrittenElsewhere({id});
    FPreviewer->AnalysisStored();
    EXPECT_TRUE(DM->Audio->IsPlaying());
    EXPECT_NEAR(20 * std::log10(DM->Audio->Shaping().LevelGain), 12, 1e-3) << "raised by the limit";
}

TEST_F(PreviewFlowTest, WithoutAutoPreviewFocusStopsButStillShows) {
    const TSampleData first = Sample(QStringLiteral("a.wav"));
    const TSampleData second = Sample(QStringLiteral("b.wav"));
    FPreviewer->SampleListFocusChanged(first);
    ASSERT_TRUE(DM->Audio->IsPlaying());
    FAutoPreview = false;
    FPreviewer->SampleListFocusChanged(second);
    EXPECT_FALSE(DM->Audio->IsPlaying());
    EXPECT_TRUE(DM->Audio->FileName().isEmpty());
    EXPECT_EQ(PreviewCount(second.ID), 0);
    EXPECT_EQ(FPanel->WaveformFrame()->Filename(), TSamplePreviewer::GetSampleFileName(second));
}

TEST_F(PreviewFlowTest, AFocusedRexLoopIsRenderedAndPlayed) {
    const TSampleData loop = Sample(QStringLiteral("break.rx2"), 4, TwoSecondRex2Loop());
    ASSERT_TRUE(loop.CanPlay);
    FPreviewer->SampleListFocusChanged(loop);
    const QString rendered = DM->DataPath + QStringLiteral("/RexPreview.wav");
    EXPECT_TRUE(QFile::exists(rendered));
    EXPECT_EQ(DM->Audio->FileName(), rendered);
    EXPECT_TRUE(DM->Audio->IsPlaying());
    EXPECT_EQ(DM->Audio->StreamInfo().Duration, 2000u);
    EXPECT_EQ(FPanel->WaveformFrame()->Filename(), rendered);
    // The panel gives the length of what plays, not the 500 ms the row was made with.
    EXPECT_EQ(FPanel->findChild<QLabel*>(QStringLiteral("lblDuration"))->text(), QStringLiteral("0:02"));
}

TEST_F(PreviewFlowTest, ProblemsAreToldAndLeaveThePanelAsItWas) {
    const TSampleData good = Sample(QStringLiteral("good.wav"));
    FPreviewer->SampleListFocusChanged(good);
    const QString shown = FPanel->WaveformFrame()->Filename();

    TSampleData goneLoop = Sample(QStringLiteral("gone.rx2"), 4);
    const TSampleData brokenLoop =
        Sample(QStringLiteral("broken.rx2"), 4, QByteArray("CAT not a REX2 container"));
    TMessageBoxRecorder boxes;
    FPreviewer->SampleListFocusChanged(goneLoop);
    EXPECT_EQ(FPanel->WaveformFrame()->Filename(), shown);
    FPreviewer->SampleListFocusChanged(brokenLoop);
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Info);
    EXPECT_EQ(boxes.Boxes()[0].Text,
              QStringLiteral("Unable to locate the file on disk - has it been moved or deleted?"));
    EXPECT_EQ(boxes.Boxes()[1].Kind, TMessageBoxKind::Error);
    EXPECT_TRUE(boxes.Boxes()[1].Text.startsWith(CannotPreview));
    EXPECT_TRUE(boxes.Boxes()[1].Text.contains(QStringLiteral("\r\n\r\nREX_ERROR - ")));
}

// The preview file cannot be written (here a folder stands in its place, as a
// full or read-only data folder would refuse it), or the loop is no file at all:
// the user is told, nothing escapes to the crash reporter.
TEST_F(PreviewFlowTest, ALoopThatCannotBeRenderedIsToldNotCrashed) {
    const TSampleData loop = Sample(QStringLiteral("break.rx2"), 4, TwoSecondRex2Loop());
    QDir().mkpath(FFolder + QStringLiteral("folder.rx2"));
    const TSampleData folderLoop = Sample(QStringLiteral("folder.rx2"), 4);
    QDir().mkpath(DM->DataPath + QStringLiteral("/RexPreview.wav"));
    TMessageBoxRecorder boxes;
    EXPECT_NO_THROW(FPreviewer->SampleListFocusChanged(loop));
    EXPECT_NO_THROW(FPreviewer->SampleListFocusChanged(folderLoop));
    ASSERT_EQ(boxes.Boxes().size(), 2);
    for (const auto& box : boxes.Boxes()) {
        EXPECT_EQ(box.Kind, TMessageBoxKind::Error);
        EXPECT_TRUE(box.Text.startsWith(CannotPreview)) << box.Text.toStdString();
    }
    EXPECT_FALSE(DM->Audio->IsPlaying());
}

TEST_F(PreviewFlowTest, PlayingTellsWhyASampleCannotBeHeard) {
    DM->DB->FileTypes().AddCustom({QStringLiteral("Kontakt"), QStringLiteral("nki")});
    const int kontakt = int(QueryInt(QStringLiteral("SELECT ID FROM FileType WHERE Name = 'Kontakt'")));
    WriteWholeFile(FFolder + QStringLiteral("patch.nki"), "patch");
    const TSampleData patch = Sample(QStringLiteral("patch.nki"), kontakt);
    WriteWholeFile(FFolder + QStringLiteral("noise.mp3"), QByteArray(100, 'x'));
    const TSampleData noise = Sample(QStringLiteral("noise.mp3"), 3);
    TSampleData missing = Sample(QStringLiteral("missing.wav"));
    QFile::remove(TSamplePreviewer::GetSampleFileName(missing));

    TMessageBoxRecorder boxes;
    for (const TSampleData& sample : {missing, patch, noise})
        FPreviewer->PlaySample(sample);
    ASSERT_EQ(boxes.Boxes().size(), 3);
    EXPECT_EQ(boxes.Boxes()[0].Text,
              QStringLiteral("Unable to locate the file on disk - has it been moved or deleted?"));
    EXPECT_EQ(boxes.Boxes()[1].Text, QStringLiteral("Although Crateon can manage samples of this file type, "
                                                    "unfortunately they cannot be previewed."));
    EXPECT_TRUE(boxes.Boxes()[2].Text.startsWith(CannotPreview));
    EXPECT_TRUE(boxes.Boxes()[2].Text.contains(QStringLiteral("Error creating stream from file '")));
    EXPECT_FALSE(DM->Audio->IsPlaying());
    EXPECT_EQ(PreviewCount(noise.ID), 0);
}

TEST(SamplePreviewer, FileNameJoinsFolderNameAndExtension) {
    TSampleData sample;
    sample.Path = QStringLiteral("/s/Drums/");
    sample.Name = QStringLiteral("kick.01");
    sample.Extension = QStringLiteral("wav");
    EXPECT_EQ(TSamplePreviewer::GetSampleFileName(sample), QStringLiteral("/s/Drums/kick.01.wav"));
    sample.Path = QStringLiteral("/s/Drums");
    EXPECT_EQ(TSamplePreviewer::GetSampleFileName(sample), QStringLiteral("/s/Drums/kick.01.wav"));
}
