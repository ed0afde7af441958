/*
 * Tests the version strings, the help viewer and how its folder is found, the about box, the
 * licence dialog and the once-per-version pre-release notice. A modal dialog is inspected by
 * queuing a zero-delay timer just before the call that blocks. The timer fires inside the dialog's
 * own event loop, finds the active modal widget, checks it and closes it, which lets the blocking
 * call return. Help tests work on a temporary folder holding an index page and a Tags page, so
 * nothing depends on the installed help. Message boxes are captured by a recorder instead of being
 * shown.
 */
#include "core/RegIniFile.h"
#include "core/VersionInfo.h"
#include "periphery/ui/AboutForm.h"
#include "periphery/ui/BetaReleaseForm.h"
#include "periphery/ui/LicenceForm.h"
#include "widgets/HelpFile.h"
#include "widgets/HelpViewerForm.h"

#include "support/MessageBoxRecorder.h"
#include "support/Shouting.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds mocked file version info with fixed company and product names, the given file version, an
// empty fourth field and the pre-release flag.
std::unique_ptr<TFileVersionInfo> Version(const char* fileVersion, bool preRelease) {
    return std::make_unique<TFileVersionInfo>(
        TFileVersionInfo{QStringLiteral("Vellmark"), QStringLiteral("Crateon"),
                         QString::fromUtf8(fileVersion), QString(), preRelease});
}

// Runs a modal dialog's Execute and hands the dialog to inspect before closing it.
template <typename TForm> void ExecuteAndInspect(const std::function<void(TForm&)>& inspect) {
    // Stays false if Execute returns without the timer having found a modal dialog, which the
    // final check reports.
    bool seen = false;
    // Must be queued before Execute, which blocks; a zero delay runs it once the dialog's event
    // loop starts processing.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        inspect(*form);
        seen = true;
        // Accepting ends the modal loop so Execute can return.
        form->accept();
    });
    TForm::Execute();
    EXPECT_TRUE(seen);
}

} // namespace

TEST(VersionInfo, VersionStringFollowsThePreReleaseFlagAndBuild) {
    struct TCase {
        const char* FileVersion;
        bool PreRelease;
        const char* Expected;
    } cases[] = {
        {"1.4.0.13", false, "1.4"},
        {"1.4.0.13", true, "1.4 beta (build 13)"},
        {"1,4,0,13", true, "1.4 beta (build 13)"},
        {"2.0.0.0", true, "2.0 beta"},
        {"x.y", false, "0.0"},
    };
    for (const TCase& c : cases) {
        const TVersionInfo info = TVersionInfo::CreateWithMock(Version(c.FileVersion, c.PreRelease));
        EXPECT_EQ(info.VersionString(), QString::fromUtf8(c.Expected)) << c.FileVersion;
    }
    // With no file version info, the version string is empty, yet the company name is still known
    // and the build is not beta.
    const TVersionInfo none = TVersionInfo::CreateWithMock(nullptr);
    EXPECT_EQ(none.VersionString(), QString());
    EXPECT_EQ(none.CompanyName(), QStringLiteral("Vellmark"));
    EXPECT_FALSE(none.IsBeta());
    // Default construction reads the running program's own version info.
    const TVersionInfo own;
    EXPECT_EQ(own.CompanyName(), QStringLiteral("Vellmark"));
    EXPECT_EQ(own.ProductName(), QStringLiteral("Crateon"));
}

// dir is declared before folder on purpose: members initialise in declaration order, so folder's
// initialiser can already use the temporary directory.
struct HelpFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("crateon.help"));

    // Creates the folder first, because the two pages are written straight into it.
    void SetUp() override {
        QDir().mkpath(folder);
        WriteWholeFile(folder + QStringLiteral("/index.html"), "<h1>Contents</h1>");
        WriteWholeFile(folder + QStringLiteral("/Tags.html"), "<h1>Tags</h1>");
    }
};

TEST_F(HelpFixture, RequestsOpenTheWindowsTopicOrTheContents) {
    THelpFile help(folder);
    QWidget renameTag;
    // The keyword is set on the parent only, so finding the Tags page for the child button means
    // the lookup climbs from a widget to its parents.
    THelpFile::SetHelpKeyword(&renameTag, QStringLiteral("Tags"));
    auto* button = new QWidget(&renameTag);
    help.ShowHelpFor(button);
    ASSERT_NE(help.Viewer(), nullptr);
    EXPECT_EQ(help.Viewer()->CurrentPage(), folder + QStringLiteral("/Tags.html"));

    QWidget mainWindow; // no keyword: the contents
    help.ShowHelpFor(&mainWindow);
    EXPECT_EQ(help.Viewer()->CurrentPage(), folder + QStringLiteral("/index.html"));
    // An unknown topic leaves the viewer on the contents page.
    help.ShowTopic(QStringLiteral("NoSuchTopic"));
    EXPECT_EQ(help.Viewer()->CurrentPage(), folder + QStringLiteral("/index.html"));
}

TEST_F(HelpFixture, TheHelpWindowOpensOverTheMainWindowAndEscapeClosesIt) {
    QMainWindow mainWindow;
    mainWindow.setGeometry(240, 160, 1000, 700);
    mainWindow.show();
    THelpFile help(folder);
    help.ShowTopic(QStringLiteral("Tags"));
    THelpViewerForm* viewer = help.Viewer();
    ASSERT_NE(viewer, nullptr);
    // The viewer's frame centre must lie within 2 pixels (Manhattan distance) of the main window's
    // frame centre.
    EXPECT_LE((viewer->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);
    // The window has to be active before Escape is sent, or the key would go elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer, Qt::Key_Escape);
    // Closing defers the viewer's deletion; flushing DeferredDelete events destroys it now, so the
    // null check can observe it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.Viewer(), nullptr); // closed, and gone with it
}

TEST_F(HelpFixture, WithoutTheHelpPagesEveryRequestSaysSo) {
    // The folder "moved.help" is never created, so both requests below find no pages.
    THelpFile help(dir.filePath(QStringLiteral("moved.help")));
    TMessageBoxRecorder boxes;
    bool callHelp = true;
    // Returning true with callHelp cleared tells the caller the request was handled here; it still
    // shows the error box, one of the two counted below.
    EXPECT_TRUE(help.ApplicationHelp(0, 0, callHelp));
    EXPECT_FALSE(callHelp);
    help.ShowTopic(QStringLiteral("Tags"));
    ASSERT_EQ(boxes.Boxes().size(), 2);
    for (const auto& box : boxes.Boxes()) {
        EXPECT_EQ(box.Kind, TMessageBoxKind::Error);
        EXPECT_EQ(box.Text, QStringLiteral("The help file is not available."));
    }
    EXPECT_EQ(help.Viewer(), nullptr);
}

TEST(HelpPages, EveryTopicTheProgramAsksForIsShipped) {
    // CRATEON_HELP_DIR is a compile-time definition naming the help folder in the source tree.
    const QString folder = QStringLiteral(CRATEON_HELP_DIR);
    for (const char* topic : {"index", "FileTypes", "Groups", "Tags", "Bookmarks", "Options",
                              "PurgeObsoleteSamples", "Properties", "SmartGroups"})
        EXPECT_TRUE(
            QFileInfo(folder + QLatin1Char('/') + QLatin1String(topic) + QStringLiteral(".html")).isFile())
            << topic;
}

TEST(AboutAndNotice, CaptionsAndTexts) {
    const TVersionInfo version;
    ExecuteAndInspect<TAboutForm>([&](TAboutForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("About Crateon"));
        EXPECT_EQ(form.lblTitle->text(), QStringLiteral("Crateon"));
        // The label must show the version string inside "Version %1 [RELEASE]".
        EXPECT_EQ(form.lblVersion->text(),
                  QStringLiteral("Version %1 [RELEASE]").arg(version.VersionString()));
    });
    ExecuteAndInspect<TBetaReleaseForm>([&](TBetaReleaseForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Crateon v") + version.VersionString());
        EXPECT_EQ(form.lblHeading->text(), QStringLiteral("Important: please read carefully"));
        // No word in the notice may be shouted, as judged by ShoutedWords.
        EXPECT_EQ(ShoutedWords(form), QStringList());
        EXPECT_TRUE(form.lblWarning->text().startsWith(
            QStringLiteral("This is a pre-release (beta test) version of Crateon and features are likely")));
    });
}

// The notice comes with each new version, not at every start.
TEST(AboutAndNotice, ThePreReleaseNoticeShowsOncePerVersion) {
    QTemporaryDir folder;
    TRegIniFile store(folder.filePath(QStringLiteral("Crateon.ini")));
    int shown = 0;
    // The queued lambda closes a notice only if one is modal; processEvents afterwards runs a
    // timer left unfired when no notice appeared, so it cannot fire during the next start.
    const auto start = [&](const char* version) {
        QTimer::singleShot(0, [&] {
            if (auto* notice = qobject_cast<TBetaReleaseForm*>(QApplication::activeModalWidget())) {
                ++shown;
                notice->accept();
            }
        });
        TBetaReleaseForm::ExecuteOncePerVersion(nullptr, store, QLatin1String(version));
        QApplication::processEvents();
    };
    // Repeating a version leaves the count unchanged; a new build shows the notice once more.
    const struct {
        const char* Version;
        int ShownSoFar;
    } starts[] = {{"1.4 beta (build 13)", 1},
                  {"1.4 beta (build 13)", 1},
                  {"1.4 beta (build 14)", 2},
                  {"1.4 beta (build 14)", 2}};
    for (const auto& s : starts) {
        start(s.Version);
        EXPECT_EQ(shown, s.ShownSoFar) << s.Version;
    }
    // A fresh TRegIniFile on the same path shows the last version that was noticed was written to
    // the file under General/PreReleaseNoticeShown.
    EXPECT_EQ(TRegIniFile(folder.filePath(QStringLiteral("Crateon.ini")))
                  .ReadString(QStringLiteral("General"), QStringLiteral("PreReleaseNoticeShown"), QString()),
              QStringLiteral("1.4 beta (build 14)"));
}

// Crateon is free software: the box names the licence and shows its full text.
TEST(AboutAndNotice, TheAboutBoxStatesTheLicenceAndShowsItsText) {
    ExecuteAndInspect<TAboutForm>([](TAboutForm& form) {
        EXPECT_FALSE(
            form.lblCopyright->text().contains(QStringLiteral("rights reserved"), Qt::CaseInsensitive));
        EXPECT_TRUE(form.lblLicence->text().contains(
            QStringLiteral("GNU General Public License, version 3 or any later version")));
        QString shown;
        // Queued before the click because the licence dialog runs its own nested modal loop inside
        // the about box's loop.
        QTimer::singleShot(0, [&] {
            auto* licence = qobject_cast<TLicenceForm*>(QApplication::activeModalWidget());
            ASSERT_NE(licence, nullptr);
            shown = licence->memLicence->toPlainText();
            licence->reject();
        });
        form.btnLicence->click();
        EXPECT_TRUE(shown.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Version 3, 29 June 2007")));
    });
}

// The program finds its help beside itself in the build tree, and under share/
// when installed; the build tree wins when both are there.
TEST(HelpPages, AreFoundInTheBuildTreeAndWhenInstalled) {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin/crateon"));
    const QString beside = root.filePath(QStringLiteral("bin/crateon.help"));
    const QString installed = root.filePath(QStringLiteral("share/crateon/help"));
    // With neither folder present the path beside the program is still returned, leaving the
    // missing-help message to the router.
    EXPECT_EQ(THelpFile::HelpFolderFor(program), beside); // neither: the router says it is missing
    QDir().mkpath(installed);
    WriteWholeFile(installed + QStringLiteral("/index.html"), "<html></html>");
    EXPECT_EQ(THelpFile::HelpFolderFor(program), installed);
    QDir().mkpath(beside);
    WriteWholeFile(beside + QStringLiteral("/index.html"), "<html></html>");
    // The installed folder still exists here, so this proves the build tree takes priority.
    EXPECT_EQ(THelpFile::HelpFolderFor(program), beside);
}
