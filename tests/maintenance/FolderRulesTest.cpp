/*
 * Checks the rules that decide whether a folder may join the scan list and whether a chosen editor
 * can be started. LiesUnderFolder is tested as a pure path comparison over a table of cases.
 * CheckScanFolder and EditorProgramProblem are run against real folders and files made under the
 * fixture's temporary folder. Each check compares the exact message a refusal gives, or an empty
 * one on acceptance.
 */
#include "maintenance/EditorProgram.h"
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/ScanFolderChecks.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

// Each case gives a path, a candidate parent folder, and whether the path lies under it.
struct TUnderCase {
    const char* Path;
    const char* Folder;
    bool Under;
};

class LiesUnderFolderTest : public ::testing::TestWithParam<TUnderCase> {};

TEST_P(LiesUnderFolderTest, MatchesWholeFolderNamesExactly) {
    const TUnderCase& c = GetParam();
    EXPECT_EQ(LiesUnderFolder(QString::fromUtf8(c.Path), QString::fromUtf8(c.Folder)), c.Under)
        << c.Path << " under " << c.Folder;
}

// The trailing slash on the folder is optional, and matching stops at whole folder names (Kicks2
// is not under Kicks). Letter case counts, a parent never lies under its child, and the root holds
// every path.
INSTANTIATE_TEST_SUITE_P(Paths, LiesUnderFolderTest,
                         ::testing::Values(TUnderCase{"/s/Kicks/", "/s/Kicks", true},
                                           TUnderCase{"/s/Kicks/", "/s/Kicks/", true},
                                           TUnderCase{"/s/Kicks/Deep/", "/s/Kicks/", true},
                                           TUnderCase{"/s/Kicks2/", "/s/Kicks", false},
                                           TUnderCase{"/s/Kicks2/", "/s/Kicks/", false},
                                           TUnderCase{"/s/kicks/", "/s/Kicks/", false},
                                           TUnderCase{"/s/", "/s/Kicks/", false},
                                           TUnderCase{"/anything/", "/", true}));

class ScanFolderCheckTest : public TMaintenanceTest {};

TEST_F(ScanFolderCheckTest, AcceptsAFolderAsItsNameIsAndKeepsItWithATrailingSlash) {
    for (const QString& name : {QStringLiteral("Drums \"Live\""), QStringLiteral("100% Vinyl"),
                                QStringLiteral("Perkussion Übungen ñ 鼓"), QStringLiteral("Pads ")}) {
        // MakeFolder returns the path with a trailing slash, and it is chopped before the check so
        // the check must add it back. The name itself must stay as it is, including quotes, the
        // percent sign, non-ASCII letters and a trailing space.
        const QString folder = MakeFolder(name);
        const TScanFolderCheck check = CheckScanFolder(folder.chopped(1), {});
        EXPECT_EQ(check.Problem, QString()) << name.toStdString();
        EXPECT_EQ(check.Folder, folder);
    }
}

TEST_F(ScanFolderCheckTest, RefusesWhatCannotBeScannedWithAMessageNamingIt) {
    const QString kicks = MakeFolder(QStringLiteral("Kicks"));
    const QString file = MakeFile(QStringLiteral("notes.txt"));
    const QString gone = Folder(QStringLiteral("Gone"));
    struct TCase {
        QString Picked;
        QStringList Listed;
        QString Problem;
    };
    // The refusals in turn are a relative path, a missing folder, a file, and a folder already
    // listed with or without its slash. The last is a folder inside a listed parent; that parent
    // is given without a slash but named with one.
    const TCase cases[] = {
        {QStringLiteral("Samples/Kicks"),
         {},
         QStringLiteral("You can only add fully qualified directory names that start with /.")},
        {gone, {}, QStringLiteral("The folder %1 does not exist or is not currently available.").arg(gone)},
        {file,
         {},
         QStringLiteral("%1 is a file, not a folder. Please choose the folder that holds your samples.")
             .arg(file)},
        {kicks, {kicks}, QStringLiteral("The folder %1 is already in the list.").arg(kicks)},
        {kicks.chopped(1), {kicks}, QStringLiteral("The folder %1 is already in the list.").arg(kicks)},
        {kicks,
         {FDir.path()},
         QStringLiteral("The folder %1 lies inside %2/, which is already in the list: its samples are "
                        "scanned with that folder.")
             .arg(kicks, FDir.path())},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CheckScanFolder(c.Picked, c.Listed).Problem, c.Problem) << c.Picked.toStdString();
}

TEST_F(ScanFolderCheckTest, AFolderBesideAListedOneWithALongerNameIsNotInsideIt) {
    const QString kicks = MakeFolder(QStringLiteral("Kicks"));
    const QString kicks2 = MakeFolder(QStringLiteral("Kicks2"));
    // The listed Kicks is given without its slash. Kicks2 shares its first letters but lies beside
    // it, not inside.
    EXPECT_EQ(CheckScanFolder(kicks2, {kicks.chopped(1)}).Problem, QString());
}

TEST_F(ScanFolderCheckTest, AnEditMayKeepTheFolderItReplaces) {
    const QString kicks = MakeFolder(QStringLiteral("Kicks"));
    // With the third argument 0, the same folder as the first listed entry passes, where without
    // it (as in the case above) it is refused as already listed.
    EXPECT_EQ(CheckScanFolder(kicks, {kicks}, 0).Problem, QString());
}

TEST_F(ScanFolderCheckTest, RefusesAFolderWhoseNameIsNotValidUtf8) {
    // The name ends in bytes that are not valid UTF-8, and mkdir takes them raw, bypassing Qt's
    // encoding.
    const QByteArray raw = QFile::encodeName(FDir.path()) + "/Snares\xff\xfe";
    ASSERT_EQ(::mkdir(raw.constData(), 0700), 0);
    // What a picker hands over for such a name: the bytes decoded with replacements.
    const TScanFolderCheck check = CheckScanFolder(QFile::decodeName(raw), {});
    EXPECT_TRUE(check.Problem.contains(QStringLiteral("is not valid text (UTF-8)")))
        << check.Problem.toStdString();
}

class EditorProgramTest : public TMaintenanceTest {};

TEST_F(EditorProgramTest, AcceptsAProgramOrAnApplicationEntryAndNamesWhatIsWrongOtherwise) {
    const QString program = MakeFile(QStringLiteral("bin/wave-editor"));
    // Only the owner bits are set, execute included, so this file counts as a program. The text
    // file below keeps MakeFile's permissions and is refused as not executable.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString text = MakeFile(QStringLiteral("bin/readme.txt"));
    const QString entry = FilePath(QStringLiteral("editor.desktop"));
    // This application entry's Exec line runs the program with a %f field code. The broken entry
    // below names a program that does not exist.
    WriteWholeFile(entry,
                   "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + program.toUtf8() + " %f\n");
    const QString brokenEntry = FilePath(QStringLiteral("broken.desktop"));
    WriteWholeFile(brokenEntry, "[Desktop Entry]\nType=Application\nName=Gone\nExec=/no/such/program %f\n");

    EXPECT_EQ(EditorProgramProblem(program), QString());
    EXPECT_EQ(EditorProgramProblem(entry), QString());
    EXPECT_EQ(
        EditorProgramProblem(text),
        text + QStringLiteral(" is not a program that can be started (it is not executable). Please choose a "
                              "program or an application's .desktop entry."));
    EXPECT_EQ(
        EditorProgramProblem(brokenEntry),
        QStringLiteral("The application entry %1 names no program that can be started.").arg(brokenEntry));
    EXPECT_EQ(EditorProgramProblem(FilePath(QStringLiteral("bin"))),
              FilePath(QStringLiteral("bin")) + QStringLiteral(" is a folder, not an application."));
    EXPECT_EQ(EditorProgramProblem(FilePath(QStringLiteral("nothing"))),
              QStringLiteral("The application %1 does not exist.").arg(FilePath(QStringLiteral("nothing"))));
    // An empty path is refused too.
    EXPECT_FALSE(EditorProgramProblem(QString()).isEmpty());
}

} // namespace
