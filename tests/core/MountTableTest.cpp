/*
 * Tests parsing of the kernel's mountinfo lines and the lookups built on the parsed list.
 * ParseMountInfo yields a TMount for each readable line, holding the mount point, the file system
 * type and the source. MountOf, IsMounted and FileSystemsOf then tell which mount holds a path,
 * whether a drive is in its place, and which file systems a set of scan folders spans.
 */
#include "core/MountTable.h"

#include <gtest/gtest.h>

namespace {

// Lines as the kernel writes them: optional fields before the "-", escaped
// spaces in mount points, a drive mounted over a folder of another file system.
const QByteArray MountInfo =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "25 22 0:5 / /proc rw,nosuid - proc proc rw\n"
    "40 22 8:17 / /media/ana/My\\040Drive rw,nosuid shared:120 master:3 - vfat /dev/sdb1 rw,uid=1000\n"
    "41 22 0:45 / /media/ana/My\\040Drive/Loops rw - tmpfs tmpfs rw\n"
    "42 22 0:46 / /mnt/share rw - nfs4 server:/export rw\n"
    "broken line\n";

} // namespace

TEST(MountTable, TheKernelsLinesAreRead) {
    const QList<TMount> mounts = ParseMountInfo(MountInfo);
    // Six lines give five mounts: the broken line is skipped.
    ASSERT_EQ(mounts.size(), 5);
    EXPECT_EQ(mounts[0], (TMount{QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda2")}));
    // \040 is unescaped to a space and the mount point gains a trailing slash; the type and source
    // are the fields after the -, past the optional shared and master fields.
    EXPECT_EQ(mounts[2], (TMount{QStringLiteral("/media/ana/My Drive/"), QStringLiteral("vfat"),
                                 QStringLiteral("/dev/sdb1")}));
}

TEST(MountTable, APathLiesOnTheDeepestMountThatHoldsIt) {
    const QList<TMount> mounts = ParseMountInfo(MountInfo);
    // Since mount points end in /, '/media/ana/My Drive' without its slash still matches its
    // drive, and Loops wins over My Drive as the deeper of the two.
    const struct {
        const char* Path;
        const char* MountPoint;
    } cases[] = {{"/home/ana/Samples/kick.wav", "/"},
                 {"/media/ana/My Drive/Kicks/", "/media/ana/My Drive/"},
                 {"/media/ana/My Drive", "/media/ana/My Drive/"},
                 {"/media/ana/My Drive/Loops/a.wav", "/media/ana/My Drive/Loops/"},
                 {"/media/ana/My Drive 2/a.wav", "/"}, // a mount point ends at a "/"
                 {"/mnt/share/x.wav", "/mnt/share/"}};
    for (const auto& c : cases)
        EXPECT_EQ(MountOf(mounts, QString::fromUtf8(c.Path))->MountPoint, QString::fromUtf8(c.MountPoint))
            << c.Path;
}

TEST(MountTable, ADriveIsMountedOnlyAtItsPlaceWithItsType) {
    const QList<TMount> mounts = ParseMountInfo(MountInfo);
    const TMount drive{QStringLiteral("/media/ana/My Drive/"), QStringLiteral("vfat"),
                       QStringLiteral("/dev/sdc1")};
    EXPECT_TRUE(IsMounted(mounts, drive)); // device names change from one plug-in to the next
    // A mount point missing from the table, or the right place with another type, is not mounted.
    EXPECT_FALSE(IsMounted(mounts, {QStringLiteral("/media/usb/"), QStringLiteral("vfat"), {}}));
    EXPECT_FALSE(IsMounted(mounts, {QStringLiteral("/media/ana/My Drive/"), QStringLiteral("ext4"), {}}));
}

TEST(MountTable, AScanFolderKnowsItsFileSystemAndThoseInsideIt) {
    const QList<TMount> mounts = ParseMountInfo(MountInfo);
    // /media/ana/ lies on / and holds My Drive and Loops; /home/ also lies on /, which is listed
    // once, while /proc and /mnt/share are outside both folders.
    const QList<TMount> found =
        FileSystemsOf(mounts, {QStringLiteral("/media/ana/"), QStringLiteral("/home/")});
    QStringList points;
    for (const TMount& mount : found)
        points.append(mount.MountPoint);
    EXPECT_EQ(points, (QStringList{QStringLiteral("/"), QStringLiteral("/media/ana/My Drive/"),
                                   QStringLiteral("/media/ana/My Drive/Loops/")}));
    // nfs4 and fuse.sshfs count as network file systems; ext4 does not.
    EXPECT_TRUE(IsNetworkFileSystem(QStringLiteral("nfs4")));
    EXPECT_TRUE(IsNetworkFileSystem(QStringLiteral("fuse.sshfs")));
    EXPECT_FALSE(IsNetworkFileSystem(QStringLiteral("ext4")));
}
