#include "core/VersionInfo.h"
#include "periphery/ui/AboutForm.h"
#include "periphery/ui/BetaReleaseForm.h"
#include "widgets/HelpFile.h"
#include "widgets/HelpViewerForm.h"

#include "support/MessageBoxRecorder.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TFileVersionInfo> Version(const char* fileVersion, bool preRelease) {
    return std::make_unique<TFileVersionInfo>(
        TFileVersionInfo{QStringLiteral("Vellmark"), QStringLiteral("Crateon"),
                         QString::fromUtf8(fileVersion), QString(), preRelease});
}

// Runs a modal dialog's Execute and hands the dialog to inspect before closing it.
template <typename TForm> void ExecuteAndInspect(const std::function<void(TForm&)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        inspect(*form);
        seen = true;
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
    const TVersionInfo none = TVersionInfo::CreateWithMock(nullptr);
    EXPECT_EQ(none.VersionString(), QString());
    EXPECT_EQ(none.CompanyName(), QStringLiteral("Vellmark"));
    EXPECT_FALSE(none.IsBeta());
    const TVersionInfo own;
    EXPECT_EQ(own.CompanyName(), QStringLiteral("Vellmark"));
    EXPECT_EQ(own.ProductName(), QStringLiteral("Crateon"));
}

struct HelpFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("crateon.help"));

    void SetUp() override {
        QDir().mkpath(folder);
        WriteWholeFile(folder + QStringLiteral("/index.html"), "<h1>Contents</h1>");
        WriteWholeFile(folder + QStringLiteral("/Tags.html"), "<h1>Tags</h1>");
    }
};

TEST_F(HelpFixture, RequestsOpenTheWindowsTopicOrTheContents) {
    THelpFile help(folder);
    QWidget renameTag;
    THelpFile::SetHelpKeyword(&renameTag, QStringLiteral("Tags"));
    auto* button = new QWidget(&renameTag);
    help.ShowHelpFor(button);
    ASSERT_NE(help.Viewer(), nullptr);
    EXPECT_EQ(help.Viewer()->CurrentPage(), folder + QStringLiteral("/Tags.html"));

    QWidget mainWindow; // no keyword: the contents
    help.ShowHelpFor(&mainWindow);
    EXPECT_EQ(help.Viewer()->CurrentPage(), folder + QStringLiteral("/index.html"));
    help.ShowTopic(QStringLiteral("NoSuchTopic"));
    EXPECT_EQ(help.Viewer()->CurrentPage(), folder + QStringLiteral("/index.html"));
}

TEST_F(HelpFixture, WithoutTheHelpPagesEveryRequestSaysSo) {
    THelpFile help(dir.filePath(QStringLiteral("moved.help")));
    TMessageBoxRecorder boxes;
    bool callHelp = true;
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
        EXPECT_EQ(form.lblVersion->text(),
                  QStringLiteral("Version %1 [RELEASE]").arg(version.VersionString()));
    });
    ExecuteAndInspect<TBetaReleaseForm>([&](TBetaReleaseForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Crateon v") + version.VersionString());
        EXPECT_EQ(form.lblHeading->text(), QStringLiteral("IMPORTANT - PLEASE READ CAREFULLY"));
        EXPECT_TRUE(form.lblWarning->text().startsWith(
            QStringLiteral("This is a pre-release (beta test) version of Crateon and features are likely")));
    });
}

// The program finds its help beside itself in the build tree, and under share/
// when installed; the build tree wins when both are there.
TEST(HelpPages, AreFoundInTheBuildTreeAndWhenInstalled) {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin/crateon"));
    const QString beside = root.filePath(QStringLiteral("bin/crateon.help"));
    const QString installed = root.filePath(QStringLiteral("share/crateon/help"));
    EXPECT_EQ(THelpFile::HelpFolderFor(program), beside); // neither: the router says it is missing
    QDir().mkpath(installed);
    WriteWholeFile(installed + QStringLiteral("/index.html"), "<html></html>");
    EXPECT_EQ(THelpFile::HelpFolderFor(program), installed);
    QDir().mkpath(beside);
    WriteWholeFile(beside + QStringLiteral("/index.html"), "<html></html>");
    EXPECT_EQ(THelpFile::HelpFolderFor(program), beside);
}
