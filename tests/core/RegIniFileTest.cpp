#include "core/RegIniFile.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct IniFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Crateon.ini"));
};

} // namespace

TEST_F(IniFixture, MissingFileReadsDefaultsAndIsCreatedOnFirstWrite) {
    TRegIniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "Name", "fallback"), QStringLiteral("fallback"));
    EXPECT_EQ(ini.ReadInteger("General", "Count", 7), 7);
    EXPECT_FALSE(ini.ValueExists("General", "Name"));
    EXPECT_FALSE(QFile::exists(path));
    ini.WriteString("General", "Name", "value");
    EXPECT_EQ(ReadWholeFile(path), QByteArray("[General]\nName=value\n"));
}

TEST_F(IniFixture, EveryWriteAndEraseReachesTheDiskInOrder) {
    TRegIniFile ini(path);
    ini.WriteBool("General", "FirstScanCompleted", true);
    ini.WriteInteger("Audio", "AudioDeviceIndex", -1);
    ini.WriteString("General", "CustomWavEditor", "/usr/bin/audacity");
    EXPECT_EQ(ReadWholeFile(path),
              QByteArray("[General]\nFirstScanCompleted=1\nCustomWavEditor=/usr/bin/audacity\n\n"
                         "[Audio]\nAudioDeviceIndex=-1\n"));
    ini.DeleteKey("General", "FirstScanCompleted");
    ini.EraseSection("Audio");
    EXPECT_EQ(ReadWholeFile(path), QByteArray("[General]\nCustomWavEditor=/usr/bin/audacity\n"));
    EXPECT_EQ(TRegIniFile(path).ReadString("general", "CUSTOMWAVEDITOR", {}),
              QStringLiteral("/usr/bin/audacity"));
}

TEST_F(IniFixture, UntidyFilesReadWithoutError) {
    WriteWholeFile(path, "\xEF\xBB\xBF"
                         "garbage line\r\n"
                         "orphan=before any section\r\n"
                         "[General]\r\n"
                         "  Spaced Key  =  spaced value  \r\n"
                         "Dup=first\n"
                         "dup=second\n"
                         "=no key\n"
                         "; a comment\n"
                         "Number=12abc\n"
                         "Flag=yes\n"
                         "Hex=$1F\n"
                         "[Expanded Tree Nodes]\n"
                         "Library\\Locations\\/\\home\\ana=\n"
                         "Unicode Ünïcödé 🎵=ok\n"
                         "[General]\n"
                         "Late=merged");
    TRegIniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "Spaced Key", {}), QStringLiteral("spaced value"));
    EXPECT_EQ(ini.ReadString("General", "DUP", {}), QStringLiteral("first"));
    EXPECT_EQ(ini.ReadInteger("General", "Number", 3), 3);
    EXPECT_FALSE(ini.ReadBool("General", "Flag", false));
    EXPECT_EQ(ini.ReadInteger("General", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadString("General", "Late", {}), QStringLiteral("merged"));
    EXPECT_EQ(ini.ReadSection("Expanded Tree Nodes"),
              QStringList(
                  {QStringLiteral("Library\\Locations\\/\\home\\ana"), QStringLiteral("Unicode Ünïcödé 🎵")}));
    EXPECT_EQ(ini.ReadSections(),
              QStringList({QStringLiteral("General"), QStringLiteral("Expanded Tree Nodes")}));

    // Written back, the file is tidy and reads the same.
    ini.WriteString("General", "Added", "x");
    TRegIniFile reread(path);
    EXPECT_EQ(reread.ReadString("Expanded Tree Nodes", "library\\locations\\/\\home\\ANA", "missing"),
              QString());
    EXPECT_EQ(reread.ReadString("General", "Dup", {}), QStringLiteral("first"));
    EXPECT_EQ(reread.ReadSection("General").size(), 7);
}

TEST_F(IniFixture, LineBreaksInValuesCannotSplitTheFile) {
    TRegIniFile ini(path);
    ini.WriteString("General", "Evil", "line1\n[Injected]\nKey=1");
    TRegIniFile reread(path);
    EXPECT_FALSE(reread.SectionExists("Injected"));
    EXPECT_EQ(reread.ReadString("General", "Evil", {}), QStringLiteral("line1 [Injected] Key=1"));
}

TEST_F(IniFixture, FailedWriteRaisesAndKeepsThePreviousFile) {
    TRegIniFile missingFolder(dir.filePath(QStringLiteral("no/such/folder/Crateon.ini")));
    EXPECT_THROW(missingFolder.WriteString("General", "Key", "v"), EIniFileError);

    // A folder in the way of the temporary file makes the atomic replace fail.
    WriteWholeFile(path, "[General]\nKeep=1\n");
    TRegIniFile ini(path);
    ini.ReadString("General", "Keep", {});
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_THROW(ini.WriteString("General", "Key", "v"), EIniFileError);
    EXPECT_TRUE(QFileInfo(path).isDir());
}
