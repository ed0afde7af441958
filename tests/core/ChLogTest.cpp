/*
 * Checks TChLog from the outside. LineHasTimestampTagAndMessage tests the pure formatting helpers.
 * The fixture tests point a fresh TChLog at a file in a temporary folder, send lines, then read
 * the file back with Lines. A run's first line is a row of 80 dashes. After it, each entry is a
 * day-first timestamp with milliseconds, a five-character level tag padded with spaces, and the
 * message. The rest cover appending, recreation after deletion, disabling, unwritable paths,
 * threads, level filtering, the size cap with one previous file, and Qt's own messages reaching
 * the global Log.
 */
#include "core/ChLog.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Each test gets its own temporary folder and log, so no file carries over from one test to the
// next; the log is pointed at the file in SetUp, once every member exists.
struct LogFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Crateon.log"));
    TChLog log;

    void SetUp() override { log.SetFileName(path); }
    // Reads the file as UTF-8, demands that it ends in a newline and holds no CR, then drops the
    // final newline before splitting, so a file of two lines gives exactly two entries and no
    // empty trailing one.
    QStringList Lines() const {
        QString text = QString::fromUtf8(ReadWholeFile(path));
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }
};

// Capture 1 is the level tag with its surrounding spaces and capture 2 the message; the timestamp
// before them is always 23 characters, for example 03/05/2013 14:05:09.042.
const QRegularExpression
    LinePattern(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}( \[.{5}\] )(.*)$)"));

} // namespace

TEST(ChLogFormat, LineHasTimestampTagAndMessage) {
    // 3 May 2013 at 14:05:09 and 42 ms comes out day first, with the milliseconds padded to three
    // digits as .042.
    const QDateTime stamp(QDate(2013, 5, 3), QTime(14, 5, 9, 42));
    EXPECT_EQ(TChLog::FormatLine(stamp, TChLog::TLevel::Info,
                                 QStringLiteral("Schema updated successfully to version 3.")),
              QStringLiteral("03/05/2013 14:05:09.042 [ INFO] Schema updated successfully to version 3."));
    EXPECT_EQ(TChLog::LevelTag(TChLog::TLevel::Debug), QStringLiteral(" [DEBUG] "));
    EXPECT_EQ(TChLog::LevelTag(TChLog::TLevel::Warning), QStringLiteral(" [ WARN] "));
    EXPECT_EQ(TChLog::LevelTag(TChLog::TLevel::Error), QStringLiteral(" [ERROR] "));
}

TEST_F(LogFixture, OneSeparatorPerRunThenLinesInOrder) {
    log.SendDebug(QStringLiteral("one"));
    log.Send(QStringLiteral("two"));
    log.SendWarning(QStringLiteral("three"));
    log.SendError(QStringLiteral("four"));
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 5);
    // Five lines for four messages: the separator is written once, before the first entry of the
    // run, not before each one.
    EXPECT_EQ(lines[0], QString(80, QLatin1Char('-')));
    const char* tags[] = {" [DEBUG] ", " [ INFO] ", " [ WARN] ", " [ERROR] "};
    const char* messages[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i) {
        const QRegularExpressionMatch match = LinePattern.match(lines[i + 1]);
        ASSERT_TRUE(match.hasMatch()) << lines[i + 1].toStdString();
        EXPECT_EQ(match.captured(1), QLatin1String(tags[i]));
        EXPECT_EQ(match.captured(2), QLatin1String(messages[i]));
    }
}

TEST_F(LogFixture, AppendsToAnExistingFileAndWritesUtf8) {
    WriteWholeFile(path, "earlier run\n");
    // %s takes a string with non-ASCII letters and an emoji, %d the number 3; the text must reach
    // the file as UTF-8 unchanged.
    log.SendInfoFmt(QStringLiteral("%s has %d files"), {QStringLiteral("Drüms 🥁"), 3});
    const QStringList lines = Lines();
    // The earlier line is kept, then this run's separator, then the new entry, so opening the log
    // appends rather than truncates.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("earlier run"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("[ INFO] Drüms 🥁 has 3 files")));
}

TEST_F(LogFixture, ArgumentsThatDoNotFitTheFormatLogTheFallbackAtErrorLevel) {
    // A string given for %d does not fit; no exception leaves the call, and a line is still
    // written, raised from Debug to Error and holding the unformatted pattern.
    EXPECT_NO_THROW(log.SendDebugFmt(QStringLiteral("Database opened and at schema version %d"),
                                     {QStringLiteral("three")}));
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" [ERROR] SendFmtMsg Error: Invalid Format Arguments - "
                                                 "Database opened and at schema version %d")));
}

TEST_F(LogFixture, DeletedFileIsCreatedAgain) {
    log.Send(QStringLiteral("first"));
    ASSERT_TRUE(QFile::remove(path));
    log.Send(QStringLiteral("second"));
    const QStringList lines = Lines();
    // One line and no separator: the separator belongs only to the start of the run, so recreating
    // a deleted file does not repeat it.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("second")));
}

TEST_F(LogFixture, DisabledLogWritesNothing) {
    log.SetEnabled(false);
    log.Send(QStringLiteral("quiet"));
    // When disabled, not even the file is created.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LogFixture, UnwritableFileIsIgnored) {
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    // Opening a folder as a file fails; the error is swallowed and the message lost rather than
    // raised.
    EXPECT_NO_THROW(log.SendError(QStringLiteral("lost")));
    // The same holds when the parent folders do not exist.
    log.SetFileName(dir.filePath(QStringLiteral("missing/folder/Crateon.log")));
    EXPECT_NO_THROW(log.SendError(QStringLiteral("lost too")));
}

TEST_F(LogFixture, LinesFromSeveralThreadsNeverInterleave) {
    const QString message(200, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                log.Send(message);
        });
    for (std::thread& thread : threads)
        thread.join();
    const QStringList lines = Lines();
    // 4 threads times 200 sends gives 800 entries plus the one separator; every entry must match
    // the pattern and carry all 200 x's, so no two writes were mixed within a line.
    ASSERT_EQ(lines.size(), 801);
    for (int i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(LinePattern.match(lines[i]).captured(2) == message) << i;
}

TEST_F(LogFixture, TimesOfOneRunNeverGoBack) {
    for (int i = 0; i < 50; ++i)
        log.Send(QString::number(i));
    QStringList lines = Lines();
    // Drops the separator, which has no timestamp.
    lines.removeFirst();
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1].left(23).right(12), lines[i].left(23).right(12));
}

TEST_F(LogFixture, LinesBelowTheLeastLevelAreLeftOut) {
    // LevelNamed accepts surrounding spaces and any letter case, so ' Warning ' gives Warning and
    // 'DEBUG' gives Debug, while an unknown name such as 'loud' gives the supplied fallback.
    log.SetMinimumLevel(TChLog::LevelNamed(QStringLiteral(" Warning "), TChLog::TLevel::Debug));
    log.SendDebug(QStringLiteral("debug"));
    log.SendInfo(QStringLiteral("info"));
    log.SendWarning(QStringLiteral("warning"));
    log.SendError(QStringLiteral("error"));
    const QStringList lines = Lines();
    // Debug and Info are dropped, leaving the separator and the two lines at or above Warning.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("warning")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("error")));
    EXPECT_EQ(TChLog::LevelNamed(QStringLiteral("loud"), TChLog::TLevel::Info), TChLog::TLevel::Info);
    EXPECT_EQ(TChLog::LevelNamed(QStringLiteral("DEBUG"), TChLog::TLevel::Info), TChLog::TLevel::Debug);
}

// A full file is kept as the one previous file and a new one begun: the log never
// takes more than twice its cap, and the newest line is always in the current file.
TEST_F(LogFixture, AFullFileIsKeptAsThePreviousOne) {
    // Each line is the 23-character timestamp, the 9-character tag, 101 or 102 characters of
    // message and a newline, about 135 bytes, so 50 lines pass the 1000-byte cap many times over.
    log.SetMaximumFileSize(1000);
    const QString message(100, QLatin1Char('x'));
    for (int i = 0; i < 50; ++i)
        log.Send(message + QString::number(i));
    EXPECT_LE(QFileInfo(path).size(), 1000);
    EXPECT_LE(QFileInfo(path + QStringLiteral(".1")).size(), 1000);
    EXPECT_TRUE(Lines().last().endsWith(message + QStringLiteral("49")));
    EXPECT_TRUE(ReadWholeFile(path + QStringLiteral(".1")).contains(message.toUtf8() + "4"));
    // Only one earlier file is kept: no .2 is ever made.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".2")));
}

TEST_F(LogFixture, QtsOwnMessagesReachTheLog) {
    // Uses the global Log, which routed Qt messages reach; its file name is saved and put back
    // before checking, so later tests write where they did before.
    const QString before = Log.FileName();
    Log.SetFileName(path);
    RouteQtMessagesToLog();
    qWarning("a plugin could not be loaded");
    Log.SetFileName(before);
    // Qt warnings arrive at WARN level with 'Qt: ' before the text.
    EXPECT_TRUE(Lines().last().endsWith(QStringLiteral("[ WARN] Qt: a plugin could not be loaded")));
}
