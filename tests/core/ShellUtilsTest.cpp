/*
 * Tests finding and starting the program that a desktop associates with a file, and the parsing of
 * desktop-entry Exec lines. DesktopFixture points the four XDG search paths into a temporary
 * folder and installs one script with a desktop entry for it. Tests call Associate to write a
 * mimeapps.list, then call FindAssociatedProgram or ExecuteFile. The script writes each argument
 * it receives on a line of its own, so ArgumentsPassed can compare exactly what was started. The
 * DesktopExec tests need no desktop: they give strings straight to SplitDesktopExec and
 * TDesktopCommand::ArgumentsFor.
 */
#include "core/ShellUtils.h"
#include "core/DesktopApplications.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A desktop of our own: XDG folders in a temporary folder holding one program
// ("player", which writes its arguments to a file) associated with WAV files.
struct DesktopFixture : ::testing::Test {
    // Declared first because the members below take paths from it, and members are built in
    // declaration order.
    QTemporaryDir root;
    // Every XDG search path points under root, so associations and programs outside it cannot take
    // part in a lookup.
    TScopedEnv dataHome{"XDG_DATA_HOME", root.filePath("data")};
    TScopedEnv dataDirs{"XDG_DATA_DIRS", root.filePath("sysdata")};
    TScopedEnv configHome{"XDG_CONFIG_HOME", root.filePath("config")};
    TScopedEnv configDirs{"XDG_CONFIG_DIRS", root.filePath("sysconfig")};
    // The empty desktop name keeps the lookups independent of whichever desktop runs the tests.
    TScopedEnv desktop{"XDG_CURRENT_DESKTOP", ""};
    // The space in the path checks that it survives quoting, both in the Exec line and when the
    // program is started.
    QString player = root.filePath("bin/my player");
    // The script writes this file, so its presence shows that the program ran and finished
    // writing.
    QString argumentsFile = root.filePath("arguments.txt");

    void SetUp() override {
        // The applications folders go under both data roots, config is for mimeapps.list and bin
        // holds the script.
        for (const char* folder : {"data/applications", "sysdata/applications", "config", "bin"})
            QDir().mkpath(root.filePath(folder));
        // The MIME database itself is found through the data folders too.
        QFile::link(QStringLiteral("/usr/share/mime"), root.filePath("sysdata/mime"));
        // The script writes to a .tmp file and only then renames it, so ArgumentsPassed, which
        // waits for the file to exist, never reads it half written.
        WriteWholeFile(player, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                   argumentsFile.toUtf8() + ".tmp\"\nmv \"" + argumentsFile.toUtf8() +
                                   ".tmp\" \"" + argumentsFile.toUtf8() + "\"\n");
        // Read, write and execute for the owner only; the program must be executable so it can be
        // started directly.
        QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The player's path is quoted because of its space. There is no Icon key, so the tests
        // expect %i to add nothing while the literal --icon stays.
        WriteWholeFile(root.filePath("data/applications/player.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Player\nExec=\"" + player.toUtf8() +
                           "\" --open %f --icon %i\n");
    }

    // Overwrites the list with one default naming missing.desktop before player.desktop, so a
    // lookup must pass over an entry that does not exist. The list goes to the user config folder
    // unless another path under root is given.
    void Associate(const QString& mimeType, const char* file = "config/mimeapps.list") {
        WriteWholeFile(root.filePath(file),
                       "[Default Applications]\n" + mimeType.toUtf8() + "=missing.desktop;player.desktop;\n");
    }

    // The name comes from the MIME database that is found through the linked folder, so the test
    // follows whatever name that database uses.
    QString WavType() const { return QMimeDatabase().mimeTypeForFile(QStringLiteral("x.wav")).name(); }

    // Waits up to ten seconds for the script's output while processing events. The marker text
    // makes a test that never started the program fail with a readable message.
    QStringList ArgumentsPassed() {
        if (!QTest::qWaitFor([&] { return QFile::exists(argumentsFile); }, 10000))
            return {QStringLiteral("(program did not run)")};
        // SkipEmptyParts drops the empty piece after the last newline, but it would also drop an
        // argument that was itself empty.
        return QString::fromUtf8(ReadWholeFile(argumentsFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace

// With no association yet the lookup must be empty. The second form passes the name and its folder
// separately. The unknown extension stays empty because the list names only the WAV type.
TEST_F(DesktopFixture, FindsTheDefaultProgramOfAFileType) {
    EXPECT_TRUE(FindAssociatedProgram(QStringLiteral("/samples/kick.wav")).isEmpty());
    Associate(WavType());
    EXPECT_EQ(FindAssociatedProgram(QStringLiteral("/samples/kick.wav")), player);
    EXPECT_EQ(FindAssociatedProgram(QStringLiteral("kick.wav"), QStringLiteral("/samples")), player);
    EXPECT_TRUE(FindAssociatedProgram(QStringLiteral("/samples/notes.crateon-unknown")).isEmpty());
}

TEST_F(DesktopFixture, FindsAssociationsThroughSystemListsAndParentTypes) {
    // Only the root type is associated, and in a system data folder's list rather than in the user
    // config.
    Associate(QStringLiteral("application/octet-stream"), "sysdata/applications/mimeapps.list");
    // Every file type descends from application/octet-stream.
    EXPECT_EQ(FindAssociatedProgram(QStringLiteral("/samples/notes.crateon-unknown")), player);
}

TEST_F(DesktopFixture, OpensADocumentWithItsProgramWithoutAShell) {
    Associate(WavType());
    // The name holds a space, single and double quotes, a command substitution and a non-ASCII
    // letter. If the program were started through a shell, the substitution would create pwned in
    // the current folder.
    const QString document = root.filePath("Kick 'hard' \"$(touch pwned)\" ü.wav");
    WriteWholeFile(document, "RIFF");
    ASSERT_TRUE(ExecuteFile(QStringLiteral("open"), document));
    // Exactly three arguments: %f became the document's path as a single word and %i left nothing
    // behind.
    EXPECT_EQ(ArgumentsPassed(), QStringList({QStringLiteral("--open"), document, QStringLiteral("--icon")}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

TEST_F(DesktopFixture, StartsAProgramWithItsParameters) {
    // Given an executable, ExecuteFile starts it with the parameters as separate arguments, so the
    // space and the semicolon reach it unchanged.
    ASSERT_TRUE(
        ExecuteFile(QStringLiteral("open"), player, {QStringLiteral("a b"), QStringLiteral("; rm -rf x")}));
    EXPECT_EQ(ArgumentsPassed(), QStringList({QStringLiteral("a b"), QStringLiteral("; rm -rf x")}));
}

TEST_F(DesktopFixture, ReportsFailureWhenNothingCanOpenTheFile) {
    // A type with no association fails, and so does a verb other than open on a program.
    EXPECT_FALSE(ExecuteFile(QStringLiteral("open"), root.filePath("none.crateon-unknown")));
    EXPECT_FALSE(ExecuteFile(QStringLiteral("print"), player));
}

// Double quotes group a word and are removed. Inside them a backslash escapes a quote or a dollar
// sign. Runs of spaces separate words, and an empty pair of quotes is one empty word.
TEST(DesktopExec, SplitsWordsByTheQuotingRules) {
    struct TCase {
        const char* Exec;
        QStringList Words;
    } cases[] = {
        {"vlc --started-from-file %U", {"vlc", "--started-from-file", "%U"}},
        {"\"/opt/My App/run\" %f", {"/opt/My App/run", "%f"}},
        {"sh -c \"echo \\\"hi\\\" \\$HOME\"", {"sh", "-c", "echo \"hi\" $HOME"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"empty \"\" arg", {"empty", "", "arg"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SplitDesktopExec(QString::fromUtf8(c.Exec)), c.Words) << c.Exec;
}

// The file is put in exactly once, where %f stands, and percent signs in its name are not read as
// field codes afterwards. %c and %k expand to nothing, and %% becomes a single percent sign.
TEST(DesktopExec, PutsTheFileInForItsFieldCodeOnce) {
    const TDesktopCommand command{
        QStringLiteral("/bin/app"),
        {QStringLiteral("--file=%f"), QStringLiteral("%c"), QStringLiteral("100%%"), QStringLiteral("-x%k")}};
    const struct {
        QString File;
        QString FileArgument;
    } cases[] = {
        {"/a b.wav", "--file=/a b.wav"},       {"/50%u off.wav", "--file=/50%u off.wav"},
        {"/%f%F%U.wav", "--file=/%f%F%U.wav"}, {"/100%%.wav", "--file=/100%%.wav"},
        {"/ends in %", "--file=/ends in %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(command.ArgumentsFor(c.File), QStringList({c.FileArgument, "100%", "-x"}))
            << c.File.toStdString();
    // A lone URL-list field code still receives the file once. With no field code at all, the file
    // is added as the only argument.
    const TDesktopCommand standalone{QStringLiteral("/bin/app"), {QStringLiteral("%U")}};
    EXPECT_EQ(standalone.ArgumentsFor(QStringLiteral("/%u.wav")), QStringList({QStringLiteral("/%u.wav")}));
    const TDesktopCommand bare{QStringLiteral("/bin/app"), {}};
    EXPECT_EQ(bare.ArgumentsFor(QStringLiteral("/a.wav")), QStringList({QStringLiteral("/a.wav")}));
}
