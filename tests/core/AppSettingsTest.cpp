/*
 * Checks that the settings object loads defaults, writes every key to an INI store in a fixed
 * section and key order, reads back what it saved, and repairs bad input such as gapped directory
 * lists, unparsable values and preview values out of range. Each test gets a fresh temporary
 * folder whose INI file backs a TRegIniFile that the settings object only points at, so
 * SetRegIniFile must come before Load or Save.
 */
#include "core/AppSettings.h"

#include "core/RegIniFile.h"
#include "support/FileEvents.h"
#include "support/TestPaths.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so dir exists before path takes a name from it and store
// opens that path; destruction runs backwards, so settings goes before the store it points at.
struct SettingsFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Crateon.ini"));
    TRegIniFile store{path};
    TAppSettings settings;

    void SetUp() override { settings.SetRegIniFile(&store); }
};

} // namespace

TEST_F(SettingsFixture, FirstStartLoadsDefaultsAndSavesEveryKeyWithoutDirectories) {
    settings.Load();
    EXPECT_EQ(settings.AudioDeviceIndex(), 0);
    EXPECT_FALSE(settings.FirstScanCompleted());
    EXPECT_FALSE(settings.UseCustomWavEditor());
    EXPECT_TRUE(settings.CustomWavEditor().isEmpty());
    EXPECT_TRUE(settings.DatabasePath().isEmpty());
    EXPECT_TRUE(settings.ScanDirectories().isEmpty());
    EXPECT_TRUE(settings.WatchScanFolders());
    EXPECT_EQ(settings.LastExportDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

    // With an empty directory list no Scan Directories section is written at all, while every
    // other key is written with its default, blank strings included.
    settings.Save();
    // The documents folder differs per machine, so it is read back and spliced into %1 instead of
    // being written into the expected text.
    const QString documents = settings.LastExportDirectory();
    EXPECT_EQ(
        QString::fromUtf8(ReadWholeFile(path)),
        QStringLiteral("[General]\nFirstScanCompleted=0\nUseCustomWavEditor=0\nCustomWavEditor=\n"
                       "LastExportDirectory=%1\nDatabasePath=\nLogLevel=info\nAnalysisWorkers="
                       "1\nWatchScanFolders=1\nDragRexLoopsAsWav=1\n\n["
                       "Audio]\nAudioDeviceIndex=0\n\n[Preview]\nMatchLoudness=1\nTargetLufs=-18\n"
                       "MaxBoostDb=12\nOnlyTurnDown=0\nSync=0\nSongTempo=120\nStartOnBeat=0\nFollowLink=0\n"
                       "SongKey=-1\n"
                       "Transpose=0\n")
            .arg(documents));
}

TEST_F(SettingsFixture, SaveThenLoadRoundTripsEveryField) {
    settings.SetAudioDeviceIndex(3);
    settings.SetFirstScanCompleted(true);
    settings.SetUseCustomWavEditor(true);
    settings.SetCustomWavEditor(QStringLiteral("/opt/Audio Editor/bin/edit"));
    settings.SetLastExportDirectory(QStringLiteral("/home/ana/Exports ünï"));
    settings.SetDatabasePath(QStringLiteral("/mnt/library/"));
    settings.SetLogLevel(QStringLiteral("debug"));
    settings.SetAnalysisWorkers(2);
    settings.SetWatchScanFolders(false);
    settings.SetDragRexAsWav(false);
    settings.SetPreview({.MatchLoudness = false,
                         .TargetLufs = -23.5,
                         .MaxBoostDb = 6,
                         .OnlyTurnDown = true,
                         .Sync = true,
                         .SongTempo = 97.25,
                         .StartOnBeat = true,
                         .FollowLink = true,
                         .SongKey = 21,
                         .Transpose = -7});
    // The names carry quotes, leading and trailing spaces and an embedded newline, and each must
    // come back unchanged from the INI file.
    settings.ScanDirectories() = {QStringLiteral("/home/ana/Samples/"), QStringLiteral("/mnt/Drum \"Kits\"/"),
                                  QStringLiteral(" /mnt/two\nlines / "), QStringLiteral("\"/mnt/quoted/\"")};
    // Rescan intervals are kept per directory; zero is stored as its own value, apart from the
    // default that an unset directory falls back to.
    settings.SetRescanMinutes(QStringLiteral("/mnt/Drum \"Kits\"/"), 15);
    settings.SetRescanMinutes(QStringLiteral(" /mnt/two\nlines / "), 0);
    // Exactly one whole-file write during Save means the file is replaced at once rather than key
    // by key.
    TFileEvents writes(path, TFileEvents::TKind::WholeWrites);
    settings.Save();
    EXPECT_EQ(writes.Take(), 1) << "killed while saving, the file holds the old settings or the new";

    TRegIniFile reread(path);
    TAppSettings loaded;
    loaded.SetRegIniFile(&reread);
    loaded.Load();
    EXPECT_EQ(loaded.AudioDeviceIndex(), 3);
    EXPECT_TRUE(loaded.FirstScanCompleted());
    EXPECT_TRUE(loaded.UseCustomWavEditor());
    EXPECT_EQ(loaded.CustomWavEditor(), settings.CustomWavEditor());
    EXPECT_EQ(loaded.LastExportDirectory(), settings.LastExportDirectory());
    EXPECT_EQ(loaded.DatabasePath(), settings.DatabasePath());
    EXPECT_EQ(loaded.LogLevel(), QStringLiteral("debug"));
    EXPECT_EQ(loaded.AnalysisWorkers(), 2);
    EXPECT_FALSE(loaded.WatchScanFolders());
    EXPECT_FALSE(loaded.DragRexAsWav());
    EXPECT_EQ(loaded.ScanDirectories(), settings.ScanDirectories());
    EXPECT_EQ(loaded.RescanMinutes(QStringLiteral("/home/ana/Samples/")), TAppSettings::DefaultRescanMinutes);
    EXPECT_EQ(loaded.RescanMinutes(QStringLiteral("/mnt/Drum \"Kits\"/")), 15);
    EXPECT_EQ(loaded.RescanMinutes(QStringLiteral(" /mnt/two\nlines / ")), 0);
    const TPreviewSettings& preview = loaded.Preview();
    EXPECT_FALSE(preview.MatchLoudness);
    EXPECT_EQ(preview.TargetLufs, -23.5);
    EXPECT_EQ(preview.MaxBoostDb, 6);
    EXPECT_TRUE(preview.OnlyTurnDown);
    EXPECT_TRUE(preview.Sync);
    EXPECT_EQ(preview.SongTempo, 97.25);
    EXPECT_TRUE(preview.StartOnBeat);
    EXPECT_TRUE(preview.FollowLink);
    EXPECT_EQ(preview.SongKey, 21);
    EXPECT_EQ(preview.Transpose, -7);
    // Sections come back as General, Audio, Preview, Scan Directories.
    EXPECT_EQ(reread.ReadSections(),
              QStringList({QStringLiteral("General"), QStringLiteral("Audio"), QStringLiteral("Preview"),
                           QStringLiteral("Scan Directories")}));
}

TEST_F(SettingsFixture, DirectoriesAfterAGapAreDroppedAndSavedWithoutGaps) {
    // Directory1 is missing, so loading stops there and Directory2 is never read.
    WriteWholeFile(path, "[Scan Directories]\nDirectory0=/a/\nDirectory2=/c/\n[Other]\nKeep=1\n");
    settings.Load();
    EXPECT_EQ(settings.ScanDirectories(), QStringList({QStringLiteral("/a/")}));
    settings.ScanDirectories().append(QStringLiteral("/b/"));
    // Saving renumbers from zero without gaps, and the unrelated Other section survives the
    // rewrite.
    settings.Save();
    TRegIniFile reread(path);
    EXPECT_EQ(reread.ReadSection("Scan Directories"),
              QStringList({QStringLiteral("Directory0"), QStringLiteral("Directory1")}));
    EXPECT_EQ(reread.ReadString("Scan Directories", "Directory1", {}), QStringLiteral("/b/"));
    EXPECT_EQ(reread.ReadString("Other", "Keep", {}), QStringLiteral("1"));
}

TEST_F(SettingsFixture, UnusableValuesFallBackToDefaults) {
    WriteWholeFile(
        path, "[General]\nFirstScanCompleted=yes\nUseCustomWavEditor=2\n[Audio]\nAudioDeviceIndex=abc\n");
    // "yes" is not a number and gives the default false, 2 is non-zero and reads as true, and
    // "abc" for the device index gives the default 0.
    settings.Load();
    EXPECT_FALSE(settings.FirstScanCompleted());
    EXPECT_TRUE(settings.UseCustomWavEditor());
    EXPECT_EQ(settings.AudioDeviceIndex(), 0);
}

TEST_F(SettingsFixture, PreviewValuesOutsideTheControlsAreClamped) {
    WriteWholeFile(path, "[Preview]\nSongTempo=5000\nTargetLufs=abc\nSongKey=40\nTranspose=-30\n");
    // Tempo 5000 is cut to MaxSongTempo, the unparsable TargetLufs gives the default -18, key 40
    // is cut to 23 and transpose -30 to -MaxTranspose.
    settings.Load();
    EXPECT_EQ(settings.Preview().SongTempo, MaxSongTempo);
    EXPECT_EQ(settings.Preview().TargetLufs, -18);
    EXPECT_EQ(settings.Preview().SongKey, 23);
    EXPECT_EQ(settings.Preview().Transpose, -MaxTranspose);
}

// Without SetRegIniFile there is no store to read, and Load throws instead of falling back to
// defaults.
TEST(AppSettings, LoadWithoutAStoreFailsAsAPrecondition) {
    TAppSettings settings;
    EXPECT_ANY_THROW(settings.Load());
}
