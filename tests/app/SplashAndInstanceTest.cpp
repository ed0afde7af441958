#include "periphery/SingleInstance.h"
#include "periphery/ui/SplashScreenForm.h"

#include "core/VersionInfo.h"

#include <QDateTime>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(SplashScreen, ShowsVersionAndProgressAndStaysLongEnough) {
    const QDateTime created = QDateTime::currentDateTime();
    TSplashScreenForm splash;
    EXPECT_EQ(splash.size(), QSize(555, 356));
    EXPECT_EQ(splash.lblVersion->text(),
              QStringLiteral("Version %1 [RELEASE]").arg(TVersionInfo().VersionString()));
    EXPECT_EQ(splash.lblProgress->text(), QStringLiteral("Loading..."));
    splash.ShowProgress(QStringLiteral("Opening sample database"));
    EXPECT_EQ(splash.lblProgress->text(), QStringLiteral("Opening sample database..."));
    splash.PauseIfNecessary();
    EXPECT_GE(created.msecsTo(QDateTime::currentDateTime()), 600);
}

TEST(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst) {
    const QString name = QStringLiteral("crateon-test-%1").arg(QCoreApplication::applicationPid());
    TSingleInstanceGuard first(name);
    EXPECT_FALSE(first.HandOverToRunningInstance({}));
    ASSERT_TRUE(first.Listen());
    QSignalSpy activated(&first, &TSingleInstanceGuard::ActivationRequested);

    TSingleInstanceGuard second(name);
    EXPECT_TRUE(
        second.HandOverToRunningInstance({QStringLiteral("crateon"), QStringLiteral("--some thing")}));
    ASSERT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.first().first().toStringList(),
              QStringList({QStringLiteral("crateon"), QStringLiteral("--some thing")}));
}
