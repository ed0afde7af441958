/*
 * Checks the text formatters for sizes, durations, clock times, sample rates, channels, tempos,
 * notes and grouped integers, along with the small string helpers, the backup file name builder
 * and the friendly date text. Most checks run a table of input and expected text through one
 * function, and one test switches the locale to show which parts of the output follow it.
 */
#include "core/CRUtils.h"

#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

template <typename T> struct TCase {
    T Input;
    const char* Expected;
};

// Streams each row's input into the failure message, so a failing row can be told apart.
template <typename T, typename F> void ExpectAll(std::initializer_list<TCase<T>> cases, F function) {
    for (const TCase<T>& c : cases)
        EXPECT_EQ(function(c.Input), QString::fromUtf8(c.Expected)) << c.Input;
}

} // namespace

TEST(CRUtils, FileSizeToText) {
    // From 1000 bytes up the size is divided by 1024, so 1000 shows as 0.98 KB; a zero fraction is
    // dropped (1024 gives 1 KB) but 1536 keeps 1.50, fewer decimals show as the value grows, and
    // TB is the largest unit.
    ExpectAll<qint64>({{0, "0 bytes"},
                       {999, "999 bytes"},
                       {-5, "-5 bytes"},
                       {1000, "0.98 KB"},
                       {1024, "1 KB"},
                       {1536, "1.50 KB"},
                       {10240, "10 KB"},
                       {15360, "15 KB"},
                       {15872, "15.5 KB"},
                       {102400, "100 KB"},
                       {1048576, "1 MB"},
                       {1500000, "1.43 MB"},
                       {qint64(3) << 30, "3 GB"},
                       {qint64(2) << 40, "2 TB"},
                       {qint64(5000) << 40, "5000 TB"}},
                      FileSizeToText);
}

TEST(CRUtils, DurationToText) {
    // 9960 ms rounds up to 10 s, 60000 ms stays 60 s, and only above a minute does 61000 become
    // 1.02 m, that is 61 / 60.
    ExpectAll<qint64>({{850, "850 ms"},
                       {1000, "1 s"},
                       {1500, "1.50 s"},
                       {2500, "2.5 s"},
                       {9960, "10 s"},
                       {60000, "60 s"},
                       {61000, "1.02 m"},
                       {90000, "1.50 m"},
                       {600000, "10 m"},
                       {7200000, "2 h"}},
                      DurationToText);
}

TEST(CRUtils, ClockRateChannelTempoAndNoteTexts) {
    // The clock text takes seconds and adds an hour field only from 3600 on: 3725 is 1 h 2 min 5
    // s.
    ExpectAll<qint64>({{0, "0:00"}, {75, "1:15"}, {3600, "1:00:00"}, {3725, "1:02:05"}}, DurationToClockText);
    ExpectAll<int>(
        {{44100, "44.1 kHz"}, {48000, "48 kHz"}, {11025, "11 kHz"}, {32000, "32 kHz"}, {22050, "22.1 kHz"}},
        SampleRateToText);
    ExpectAll<int>({{1, "Mono"}, {2, "Stereo"}, {6, "6"}, {0, "0"}}, ChannelsToText);
    // Halves round to the even neighbour: 120.5 gives 120 and 121.5 gives 122.
    ExpectAll<double>({{120.0, "120"}, {120.5, "120"}, {121.5, "122"}, {93.3, "93"}}, TempoToText);
    // Notes wrap every 12, so 60 is C and 69 is A.
    ExpectAll<int>({{0, "C"}, {1, "C#"}, {11, "B"}, {60, "C"}, {69, "A"}}, RootNoteToText);
    ExpectAll<qint64>({{0, "0"}, {999, "999"}, {1234567, "1,234,567"}}, IntegerToGroupedText);
    EXPECT_EQ(TimeSignatureToText(7, 8), QStringLiteral("7/8"));
}

TEST(CRUtils, DecimalsFollowTheLocaleButOnlyDotFractionsAreDropped) {
    const TScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FileSizeToText(1536), QStringLiteral("1,50 KB"));
    // 1024 keeps its ,00 because only a zero fraction after a dot is removed.
    EXPECT_EQ(FileSizeToText(1024), QStringLiteral("1,00 KB"));
    EXPECT_EQ(SampleRateToText(44100), QStringLiteral("44,1 kHz"));
    EXPECT_EQ(IntegerToGroupedText(1234567), QStringLiteral("1.234.567"));
}

TEST(CRUtils, TextBeforeAndAfterIgnoreCase) {
    // The separator matches regardless of case, at its first place; with no match TextBefore gives
    // the whole text and TextAfter an empty string.
    EXPECT_EQ(TextBefore(QStringLiteral("X"), QStringLiteral("abxcdx")), QStringLiteral("ab"));
    EXPECT_EQ(TextAfter(QStringLiteral("X"), QStringLiteral("abxcdx")), QStringLiteral("cdx"));
    EXPECT_EQ(TextBefore(QStringLiteral("|"), QStringLiteral("whole")), QStringLiteral("whole"));
    EXPECT_EQ(TextAfter(QStringLiteral("|"), QStringLiteral("whole")), QString());
}

TEST(CRUtils, PluralText) {
    // Only a count of exactly 1 gives the singular; with no plural given an s is appended.
    EXPECT_EQ(PluralText(1, QStringLiteral("sample")), QStringLiteral("sample"));
    EXPECT_EQ(PluralText(0, QStringLiteral("sample")), QStringLiteral("samples"));
    EXPECT_EQ(PluralText(2, QStringLiteral("sample")), QStringLiteral("samples"));
    EXPECT_EQ(PluralText(2, QStringLiteral("directory"), QStringLiteral("directories")),
              QStringLiteral("directories"));
}

TEST(CRUtils, MakeBackupFileName) {
    const QDateTime when(QDate(2013, 5, 3), QTime(14, 5, 9, 42));
    EXPECT_EQ(MakeBackupFileName(QStringLiteral("/data/Crateon.db3"), when),
              QStringLiteral("/data/Crateon Backup 20130503 140509042.db3"));
    // Dots in folder names stay where they are.
    EXPECT_EQ(
        MakeBackupFileName(QStringLiteral("/home/ana/.local/share/Vellmark/Crateon/Crateon.db3"), when),
        QStringLiteral("/home/ana/.local/share/Vellmark/Crateon/Crateon Backup 20130503 140509042.db3"));
    // The file name itself has no dot, so the dot in the folder name is ignored and the result
    // ends in a bare dot.
    EXPECT_EQ(MakeBackupFileName(QStringLiteral("/v1.2/library"), when),
              QStringLiteral("/v1.2/library Backup 20130503 140509042."));
}

TEST(CRUtils, DateTimeToFriendlyText) {
    // Times use a 12-hour clock; the day before now reads Yesterday, and other days, the next one
    // included, fall back to day/month/two-digit year.
    const QDateTime now(QDate(2024, 3, 10), QTime(15, 0));
    EXPECT_EQ(DateTimeToFriendlyText(QDateTime(QDate(2024, 3, 10), QTime(9, 5)), now),
              QStringLiteral("Today at 09:05 AM"));
    EXPECT_EQ(DateTimeToFriendlyText(QDateTime(QDate(2024, 3, 9), QTime(23, 59)), now),
              QStringLiteral("Yesterday at 11:59 PM"));
    EXPECT_EQ(DateTimeToFriendlyText(QDateTime(QDate(2024, 3, 8), QTime(12, 30)), now),
              QStringLiteral("08/03/24 12:30 PM"));
    // Tomorrow is neither today nor yesterday.
    EXPECT_EQ(DateTimeToFriendlyText(QDateTime(QDate(2024, 3, 11), QTime(0, 0)), now),
              QStringLiteral("11/03/24 12:00 AM"));
}
