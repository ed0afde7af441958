#include "core/MountWatcher.h"
#include "core/MountTable.h"
#include "support/ScratchDrive.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The event loop hears of a drive plugged in and unplugged, and the mount
// table then tells it.
TEST(MountWatcher, ADriveComingAndGoingIsNoticed) {
    QTemporaryDir dir;
    TScratchDrive drive(dir.filePath(QStringLiteral("store")), dir.filePath(QStringLiteral("usb")));
    if (!drive.Usable())
        GTEST_SKIP() << drive.Why().toStdString();
    int changes = 0;
    TMountWatcher watcher([&] { ++changes; });
    ASSERT_TRUE(watcher.Watching());
    const TMount usb{drive.MountPoint(), QStringLiteral("tmpfs"), {}};

    ASSERT_TRUE(drive.Connect());
    QTRY_VERIFY_WITH_TIMEOUT(changes > 0, 2000);
    EXPECT_TRUE(IsMounted(CurrentMounts(), usb));
    changes = 0;
    ASSERT_TRUE(drive.Disconnect());
    QTRY_VERIFY_WITH_TIMEOUT(changes > 0, 2000);
    EXPECT_FALSE(IsMounted(CurrentMounts(), usb));
}
