/*
 * Tests the splash form's fixed size, its version and progress labels, and that PauseIfNecessary
 * keeps it up for at least 600 ms after it was created. It then tests the single-instance guard: a
 * first guard listens and a second hands its command line over through ActivationRequested. The
 * default socket name must lie under XDG_RUNTIME_DIR, whatever TMPDIR says.
 */
#include "periphery/SingleInstance.h"
#include "periphery/ui/SplashScreenForm.h"

#include "core/VersionInfo.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(SplashScreen, ShowsVersionAndProgressAndStaysLongEnough) {
    // The time is taken before the form is built, so the 600 ms covers the form's whole life.
    const QDateTime created = QDateTime::currentDateTime();
    TSplashScreenForm splash;
    EXPECT_EQ(splash.size(), QSize(555, 356));
    EXPECT_EQ(splash.lblVersion->text(),
              QStringLiteral("Version %1 [RELEASE]").arg(TVersionInfo().VersionString()));
    EXPECT_EQ(splash.lblProgress->text(), QStringLiteral("Loading..."));
    splash.ShowProgress(QStringLiteral("Opening sample database"));
    // ShowProgress appends three dots to the text it is given.
    EXPECT_EQ(splash.lblProgress->text(), QStringLiteral("Opening sample database..."));
    splash.PauseIfNecessary();
    EXPECT_GE(created.msecsTo(QDateTime::currentDateTime()), 600);
}

TEST(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst) {
    // The process id in the name keeps concurrent runs of this test from reaching each other's
    // guard.
    const QString name = QStringLiteral("crateon-test-%1").arg(QCoreApplication::applicationPid());
    TSingleInstanceGuard first(name);
    // With nobody listening yet, the hand-over fails.
    EXPECT_FALSE(first.HandOverToRunningInstance({}));
    ASSERT_TRUE(first.Listen());
    QSignalSpy activated(&first, &TSingleInstanceGuard::ActivationRequested);

    TSingleInstanceGuard second(name);
    EXPECT_TRUE(
        second.HandOverToRunningInstance({QStringLiteral("crateon"), QStringLiteral("--some thing")}));
    ASSERT_TRUE(activated.wait(5000));
    // The signal's first argument is the second start's argument list, unchanged, including the
    // argument that holds a space.
    EXPECT_EQ(activated.first().first().toStringList(),
              QStringList({QStringLiteral("crateon"), QStringLiteral("--some thing")}));
}

// The socket lives in the user's private runtime folder, not in the shared
// temporary folder, and a different TMPDIR does not move it.
TEST(SingleInstance, TheSocketIsInThePrivateRuntimeFolderWhateverTheTemporaryFolder) {
    QTemporaryDir runtime;
    // Owner-only permissions, as a private runtime folder has.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const TScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path());
    const QString name = TSingleInstanceGuard::DefaultName();
    EXPECT_TRUE(name.startsWith(runtime.path() + QLatin1Char('/'))) << name.toStdString();
    // TMPDIR is changed after the name was taken, and DefaultName must still give the same path.
    const TScopedEnv otherTemp("TMPDIR", runtime.filePath(QStringLiteral("elsewhere")));
    EXPECT_EQ(TSingleInstanceGuard::DefaultName(), name);
}
