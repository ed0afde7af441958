/*
 * Checks the two folder-list helpers: GetDirectoriesToScan narrows the configured scan folders to
 * one chosen starting folder, and OutermostDirectories drops folders that lie inside others, so
 * that each tree is walked once.
 */
#include "scan/ScanDirectories.h"

#include <gtest/gtest.h>

TEST(ScanDirectories, ScanFromHereNarrowsTheList) {
    const QStringList scanDirectories = {QStringLiteral("/s/Drums/"), QStringLiteral("/s/Loops/"),
                                         QStringLiteral("/t/")};
    EXPECT_EQ(GetDirectoriesToScan(scanDirectories, {}), scanDirectories);
    // A starting folder inside a scan folder replaces the whole list. One above several scan
    // folders keeps only those under it, as the next check shows.
    EXPECT_EQ(GetDirectoriesToScan(scanDirectories, QStringLiteral("/s/Drums/Kicks/")),
              QStringList({QStringLiteral("/s/Drums/Kicks/")}));
    EXPECT_EQ(GetDirectoriesToScan(scanDirectories, QStringLiteral("/s/")),
              QStringList({QStringLiteral("/s/Drums/"), QStringLiteral("/s/Loops/")}));
    EXPECT_TRUE(GetDirectoriesToScan(scanDirectories, QStringLiteral("/u/")).isEmpty());
    EXPECT_TRUE(GetDirectoriesToScan(scanDirectories, QStringLiteral("/s/drums/")).isEmpty())
        << "case matters";
}

TEST(ScanDirectories, EachFolderIsWalkedOnce) {
    // "/S-b" and "/S2" begin with the text "/S" but are not inside it, so they stay. The duplicate
    // "/S" comes out once. The nested folders go, and the result is in sorted order.
    EXPECT_EQ(OutermostDirectories({QStringLiteral("/S/Sub"), QStringLiteral("/S2"), QStringLiteral("/S"),
                                    QStringLiteral("/S-b"), QStringLiteral("/S/Sub/Deeper/"),
                                    QStringLiteral("/S")}),
              QStringList({QStringLiteral("/S"), QStringLiteral("/S-b"), QStringLiteral("/S2")}));
}
