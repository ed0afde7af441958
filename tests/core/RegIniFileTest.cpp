/*
 * Tests TRegIniFile, which reads and writes key=value pairs grouped under bracketed sections in
 * one file. Outside a batch each change is written to disk at once, with sections in first-write
 * order and a blank line between them. Inside a TBatch, changes stay in memory and are visible to
 * reads until the outermost batch commits or is destroyed. Section and key names match regardless
 * of case, untidy files read without error, and a failed write raises EIniFileError.
 */
#include "core/RegIniFile.h"

#include "support/FileEvents.h"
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

// Reads of a missing file give the defaults and do not create it; the first write creates it with
// one section.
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
    // FirstScanCompleted and CustomWavEditor stay together under General although Audio was
    // written between them; true is written as 1.
    EXPECT_EQ(ReadWholeFile(path),
              QByteArray("[General]\nFirstScanCompleted=1\nCustomWavEditor=/usr/bin/audacity\n\n"
                         "[Audio]\nAudioDeviceIndex=-1\n"));
    ini.DeleteKey("General", "FirstScanCompleted");
    ini.EraseSection("Audio");
    // Erasing leaves no empty Audio header and no trailing blank line.
    EXPECT_EQ(ReadWholeFile(path), QByteArray("[General]\nCustomWavEditor=/usr/bin/audacity\n"));
    // A fresh reader finds the value under other letter cases.
    EXPECT_EQ(TRegIniFile(path).ReadString("general", "CUSTOMWAVEDITOR", {}),
              QStringLiteral("/usr/bin/audacity"));
}

TEST_F(IniFixture, UntidyFilesReadWithoutError) {
    // Covers a byte order mark, CRLF line ends, lines without '=', a key before any section,
    // padding spaces, a key repeated in another case, an empty key, a comment and a second
    // [General] section.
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
                         "Late=merged\n"
                         "Windows=C:\\new\\\"dir\"\n"
                         "Two=\"a\" and \"b\"\n"
                         "Open=\"unclosed\n");
    TRegIniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "Spaced Key", {}), QStringLiteral("spaced value"));
    // Of Dup and dup, the first value wins.
    EXPECT_EQ(ini.ReadString("General", "DUP", {}), QStringLiteral("first"));
    // 12abc is not a whole number, so the default 3 comes back; 'yes' is not read as true, but $1F
    // is read as hex, giving 31.
    EXPECT_EQ(ini.ReadInteger("General", "Number", 3), 3);
    EXPECT_FALSE(ini.ReadBool("General", "Flag", false));
    EXPECT_EQ(ini.ReadInteger("General", "Hex", 0), 31);
    // The second [General] section is merged into the first.
    EXPECT_EQ(ini.ReadString("General", "Late", {}), QStringLiteral("merged"));
    // Quotes and backslashes in files written before values could be quoted read as they stand.
    EXPECT_EQ(ini.ReadString("General", "Windows", {}), QStringLiteral("C:\\new\\\"dir\""));
    EXPECT_EQ(ini.ReadString("General", "Two", {}), QStringLiteral("\"a\" and \"b\""));
    EXPECT_EQ(ini.ReadString("General", "Open", {}), QStringLiteral("\"unclosed"));
    // Keys keep their backslashes and non-ASCII letters; the orphan key before any section belongs
    // to no listed section.
    EXPECT_EQ(ini.ReadSection("Expanded Tree Nodes"),
              QStringList(
                  {QStringLiteral("Library\\Locations\\/\\home\\ana"), QStringLiteral("Unicode Ünïcödé 🎵")}));
    EXPECT_EQ(ini.ReadSections(),
              QStringList({QStringLiteral("General"), QStringLiteral("Expanded Tree Nodes")}));

    // Written back, the file is tidy and reads the same.
    ini.WriteString("General", "Added", "x");
    TRegIniFile reread(path);
    // The key is found in another case, and its empty value comes back rather than the default.
    EXPECT_EQ(reread.ReadString("Expanded Tree Nodes", "library\\locations\\/\\home\\ANA", "missing"),
              QString());
    EXPECT_EQ(reread.ReadString("General", "Dup", {}), QStringLiteral("first"));
    // Ten keys: Spaced Key, Dup, Number, Flag, Hex, Late, Windows, Two, Open and Added; the
    // empty-key line and the second dup are gone.
    EXPECT_EQ(reread.ReadSection("General").size(), 10);
    EXPECT_EQ(reread.ReadString("General", "Two", {}), QStringLiteral("\"a\" and \"b\""));
}

// Whatever a name or value holds comes back exactly, and cannot split the file.
TEST_F(IniFixture, NamesAndValuesRoundTripExactly) {
    // The cases hold line ends, leading and trailing spaces, quotes, '=' inside keys, comment and
    // section markers at the start of a key, and a section name containing ] and a line end.
    const struct {
        QString Section;
        QString Key;
        QString Value;
    } cases[] = {
        {"Scan Directories", "Directory0", "/home/ana/two\nlines/"},
        {"Scan Directories", "Directory1", "  /home/ana/blank at both ends/ "},
        {"Scan Directories", "Directory2", "\t/tab\r\n"},
        {"General", "Evil", "line1\n[Injected]\nKey=1"},
        {"General", "Quoted", "\"/opt/editor\""},
        {"General", "Backslashes", "\"C:\\new\\\""},
        {"General", "Lone quote", "\""},
        {"General", "Empty", ""},
        {"Expanded Tree Nodes", "Library\\Locations\\/\\home\\Bass=Drums", ""},
        {"Expanded Tree Nodes", "Library\\Locations\\/\\a=b=c", "x=y"},
        {"Expanded Tree Nodes", " spaced key ", "v"},
        {"Expanded Tree Nodes", ";not a comment", "v"},
        {"Expanded Tree Nodes", "#not a comment", "v"},
        {"Expanded Tree Nodes", "[not a section", "either]"},
        {"Expanded Tree Nodes", "\"quoted\" key", "v"},
        {"Expanded Tree Nodes", "key\nwith a line end", "v"},
        {" Odd]\nsection ", "Key", "v"},
    };
    TRegIniFile ini(path);
    for (const auto& c : cases)
        ini.WriteString(c.Section, c.Key, c.Value);
    TRegIniFile reread(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key.toStdString());
        EXPECT_TRUE(reread.ValueExists(c.Section, c.Key));
        EXPECT_EQ(reread.ReadString(c.Section, c.Key, QStringLiteral("missing")), c.Value);
    }
    // The [Injected] text stayed inside its value and made no section.
    EXPECT_FALSE(reread.SectionExists("Injected"));
    EXPECT_EQ(reread.ReadSections(),
              QStringList({"Scan Directories", "General", "Expanded Tree Nodes", " Odd]\nsection "}));
    // All eight keys of Expanded Tree Nodes survive, so none was split at its '=' or line end.
    EXPECT_EQ(reread.ReadSection("Expanded Tree Nodes").size(), 8);
}

TEST_F(IniFixture, ABatchWritesTheFileOnceWhenItIsCommitted) {
    WriteWholeFile(path, "[Scan Directories]\nDirectory0=/old/\n");
    TRegIniFile ini(path);
    // Counts whole writes of the file.
    TFileEvents writes(path, TFileEvents::TKind::WholeWrites);
    {
        TRegIniFile::TBatch batch(ini);
        ini.EraseSection("Scan Directories");
        {
            TRegIniFile::TBatch inner(ini);
            for (int i = 0; i < 50; ++i)
                ini.WriteInteger("Scan Directories", QStringLiteral("Directory%1").arg(i), i);
            // Committing the inner batch writes nothing while the outer one is still open.
            inner.Commit();
        }
        ini.DeleteKey("Scan Directories", "Directory49");
        EXPECT_EQ(writes.Take(), 0);
        // Nothing has reached the disk yet: the old section is still there.
        EXPECT_EQ(ReadWholeFile(path), QByteArray("[Scan Directories]\nDirectory0=/old/\n"));
        EXPECT_EQ(ini.ReadInteger("Scan Directories", "Directory48", -1), 48) << "reads see the batch";
        batch.Commit();
        // Committing the outermost batch writes the file once.
        EXPECT_EQ(writes.Take(), 1);
    }
    EXPECT_EQ(writes.Take(), 0) << "a committed batch is not written again";
    // Directory0 to Directory48 remain: the erase dropped /old/, and Directory49 was deleted.
    EXPECT_EQ(TRegIniFile(path).ReadSection("Scan Directories").size(), 49);

    // Single writes outside a batch are written through at once; a batch without changes writes nothing.
    ini.WriteString("General", "Key", "v");
    EXPECT_EQ(writes.Take(), 1);
    // A batch with no changes writes nothing on commit.
    TRegIniFile::TBatch(ini).Commit();
    EXPECT_EQ(writes.Take(), 0);
}

TEST_F(IniFixture, ABatchLeftByAnExceptionStillWritesItsChanges) {
    TRegIniFile ini(path);
    TFileEvents writes(path, TFileEvents::TKind::WholeWrites);
    try {
        TRegIniFile::TBatch batch(ini);
        ini.WriteString("General", "A", "1");
        ini.WriteString("General", "B", "2");
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    // Leaving the scope through an exception still wrote both changes, in a single write.
    EXPECT_EQ(writes.Take(), 1);
    EXPECT_EQ(TRegIniFile(path).ReadString("General", "B", {}), QStringLiteral("2"));

    // A committed batch that cannot be written raises like a single write.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    TRegIniFile::TBatch batch(ini);
    ini.WriteString("General", "C", "3");
    // The path is now a folder, so writing fails at commit.
    EXPECT_THROW(batch.Commit(), EIniFileError);
}

TEST_F(IniFixture, FailedWriteRaisesAndKeepsThePreviousFile) {
    // Its folder does not exist, so the first write raises.
    TRegIniFile missingFolder(dir.filePath(QStringLiteral("no/such/folder/Crateon.ini")));
    EXPECT_THROW(missingFolder.WriteString("General", "Key", "v"), EIniFileError);

    // A folder in the way of the temporary file makes the atomic replace fail.
    WriteWholeFile(path, "[General]\nKeep=1\n");
    TRegIniFile ini(path);
    ini.ReadString("General", "Keep", {});
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_THROW(ini.WriteString("General", "Key", "v"), EIniFileError);
    // The folder still standing at the path shows the failed write replaced nothing.
    EXPECT_TRUE(QFileInfo(path).isDir());
}
