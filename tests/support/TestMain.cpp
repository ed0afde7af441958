#include "app/CrateonApplication.h"
#include "support/LockHolder.h"
#include "support/ScanAndEdit.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Window tests run without a display, and no test may touch the user's own data
// or settings: the XDG folders point into a temporary folder for the whole run.
int main(int argc, char** argv) {
    if (const QByteArray lockPath = qgetenv("CRATEON_TEST_HOLD_READ_LOCK"); !lockPath.isEmpty())
        return TReadLockHolder::HoldUntilReleased(lockPath, TReadLockHolder::TLock::Read);
    if (const QByteArray lockPath = qgetenv("CRATEON_TEST_HOLD_WRITE_LOCK"); !lockPath.isEmpty())
        return TReadLockHolder::HoldUntilReleased(lockPath, TReadLockHolder::TLock::Write);
    if (const QByteArray work = qgetenv("CRATEON_TEST_SCAN_AND_EDIT"); !work.isEmpty())
        return ScanAndEdit::Run(work);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    TCrateonApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
