/*
 * Tests the scan error log and the summary window. TScanErrorLog writes one problem per line as
 * "file, reason", and Read parses those lines back into entries with a File and a Reason. The
 * parsing shortens bracketed engine messages, and the log escapes control characters and
 * backslashes. TScanSummaryForm takes the new and updated counts and a log file name, and lists
 * the log's entries. Tests replace the file-manager handler with one that records paths, so they
 * can see what the window would show, then restore the previous handler.
 */
#include "periphery/FileManager.h"
#include "scan/ScanErrorLog.h"
#include "scan/ui/ScanSummaryForm.h"

#include "support/TestPaths.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own empty temporary folder, so logName starts out absent.
struct LogFixture : ::testing::Test {
    QTemporaryDir dir;
    QString logName = dir.filePath(QStringLiteral("SampleScanError.log"));
};

// Shows the summary, lets inspect run while it is on screen, then closes it.
void ShowSummary(int added, int updated, const QString& log,
                 const std::function<void(TScanSummaryForm&)>& inspect) {
    // The form is a local, so it is destroyed when this function returns. Every check must
    // therefore run inside inspect.
    TScanSummaryForm form(added, updated, log);
    form.show();
    // Lets the show and layout events run, so that visibility, width and item rectangles hold
    // their on-screen values.
    QCoreApplication::processEvents();
    inspect(form);
}

} // namespace

// The file stays plain text with bare "\n" line ends until a line holds a non-ASCII character.
// From then on it starts with a three-byte prefix ahead of the earlier lines, and no line is lost.
TEST_F(LogFixture, StaysAsciiUntilALineNeedsMore) {
    TScanErrorLog log(logName);
    log.Append(QStringLiteral("/s/"), QStringLiteral("kick 01"), QStringLiteral("wav"),
               QStringLiteral("Unable to retrieve file modified date/time"));
    EXPECT_EQ(ReadWholeFile(logName),
              QByteArray("/s/kick 01.wav, Unable to retrieve file modified date/time\n"));
    log.Append(QStringLiteral("/s/Über/"), QStringLiteral("snare"), QStringLiteral("wav"),
               QStringLiteral("bad"));
    log.Append(QStringLiteral("/s/"), QStringLiteral("hat"), QStringLiteral("wav"), QStringLiteral("bad"));
    EXPECT_EQ(ReadWholeFile(logName),
              QByteArray("\xEF\xBB\xBF/s/kick 01.wav, Unable to retrieve file modified date/time\n") +
                  QStringLiteral("/s/Über/snare.wav, bad\n").toUtf8() + "/s/hat.wav, bad\n");
    const QList<TScanErrorLog::TEntry> entries = TScanErrorLog::Read(logName);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].File, QStringLiteral("/s/Über/snare.wav"));
    // Reset removes the log file altogether, not just its contents.
    log.Reset();
    EXPECT_FALSE(QFile::exists(logName));
}

// Read accepts "\r\n" line ends. It splits each line at the first ", ", so a reason can keep later
// commas. For a trailing bracket such as "[CODE - text]", it keeps only the text after " - ",
// capitalised. A bracket with only a code, or a line with no separator, gives an empty Reason.
TEST_F(LogFixture, SplitsLinesAndShortensEngineMessages) {
    // This file exists on disk and its name holds the ", " separator itself. The test expects Read
    // to keep the whole path as File.
    const QString commaFile = dir.filePath(QStringLiteral("a, b.wav"));
    WriteWholeFile(commaFile, "x");
    WriteWholeFile(logName,
                   "/s/x.wav, Error creating stream from file '/s/x.wav' [BASS_ERROR_FILEOPEN - A problem "
                   "occurred attempting to open the file]\r\n"
                   "/s/y.wav, Odd [BASS_ERROR_CODEC]\r\n"
                   "/s/z.wav, Plain reason, with a comma\r\n"
                   "/s/lower.wav, x [BASS_ERROR_X - lower case start]\r\n"
                   "no separator at all\r\n" +
                       commaFile.toUtf8() +
                       ", File contains invalid Acid information.\r\n"
                       // As this version's engine words it; the lines above are as earlier ones did.
                       "/s/n [1].wav, Error creating stream from file '/s/n [1].wav' [the file's encoding "
                       "cannot be decoded]\r\n");
    const QList<TScanErrorLog::TEntry> entries = TScanErrorLog::Read(logName);
    ASSERT_EQ(entries.size(), 7);
    // Entry 3 shows the capitalising ("lower case start" becomes "Lower case start"). Entry 6 has
    // a bracket with no code and is kept whole, also capitalised.
    const QStringList reasons = {QStringLiteral("A problem occurred attempting to open the file"),
                                 QString(),
                                 QStringLiteral("Plain reason, with a comma"),
                                 QStringLiteral("Lower case start"),
                                 QString(),
                                 QStringLiteral("File contains invalid Acid information."),
                                 QStringLiteral("The file's encoding cannot be decoded")};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(entries[i].Reason, reasons[i]) << i;
    EXPECT_EQ(entries[4].File, QStringLiteral("no separator at all"));
    EXPECT_EQ(entries[5].File, commaFile);
}

// With no logged problems, the error list and the show button stay hidden and the window keeps a
// width of 400.
TEST_F(LogFixture, SummaryWithoutProblemsIsCompact) {
    ShowSummary(3, 0, logName, [](TScanSummaryForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Scan Summary"));
        EXPECT_EQ(form.lblScanSummary->text(), QStringLiteral("3 new files found. No updated files found. "));
        EXPECT_FALSE(form.lvErrors->isVisible());
        EXPECT_FALSE(form.btnShowInExplorer->isVisible());
        EXPECT_EQ(form.width(), 400);
    });
}

// A single problem takes the singular wording. The show button is enabled only while a row is
// current. A click and double-click at (10, 200), below the only row, must reach the handler
// nothing. A double-click on the row must reach it exactly once.
TEST_F(LogFixture, SummaryListsProblemsAndShowsTheFile) {
    WriteWholeFile(logName, "/s/kick.wav, Broken\r\n");
    QStringList shown;
    // SetFileManagerHandler returns the handler it replaces. It is put back after the window
    // closes, so later tests see the usual one.
    const TFileManagerHandler previous =
        SetFileManagerHandler([&](const QString& file) { shown.append(file); });
    ShowSummary(1, 1, logName, [](TScanSummaryForm& form) {
        EXPECT_EQ(form.lblScanSummary->text(), QStringLiteral("1 new file found. 1 updated file found. "));
        EXPECT_EQ(form.lblSkippedFilesDescription->text(),
                  QStringLiteral("1 file could not be scanned successfully. These are listed below."));
        ASSERT_EQ(form.lvErrors->topLevelItemCount(), 1);
        EXPECT_FALSE(form.btnShowInExplorer->isEnabled());
        // Double-clicking below the rows selects nothing and shows nothing.
        QTest::mouseClick(form.lvErrors->viewport(), Qt::LeftButton, {}, QPoint(10, 200));
        QTest::mouseDClick(form.lvErrors->viewport(), Qt::LeftButton, {}, QPoint(10, 200));
        QTreeWidgetItem* row = form.lvErrors->topLevelItem(0);
        form.lvErrors->setCurrentItem(row);
        EXPECT_TRUE(form.btnShowInExplorer->isEnabled());
        const QPoint center = form.lvErrors->visualItemRect(row).center();
        QTest::mouseClick(form.lvErrors->viewport(), Qt::LeftButton, {}, center);
        QTest::mouseDClick(form.lvErrors->viewport(), Qt::LeftButton, {}, center);
    });
    SetFileManagerHandler(previous);
    EXPECT_EQ(shown, QStringList({QStringLiteral("/s/kick.wav")}));
}

// Texts wider than their column are shown whole in their tooltips.
TEST_F(LogFixture, SummaryRowsShowTheirWholeTextsAsTooltips) {
    // A 60-character folder and an 80-character tail make both texts wider than their columns. The
    // reason has no bracket, so Read keeps it unchanged.
    const QString file = QStringLiteral("/s/") + QString(60, QLatin1Char('d')) + QStringLiteral("/kick.wav");
    const QString reason =
        QStringLiteral("A problem occurred attempting to open the file ") + QString(80, QLatin1Char('x'));
    WriteWholeFile(logName, (file + QStringLiteral(", ") + reason + QStringLiteral("\r\n")).toUtf8());
    ShowSummary(0, 0, logName, [&](TScanSummaryForm& form) {
        ASSERT_EQ(form.lvErrors->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = form.lvErrors->topLevelItem(0);
        EXPECT_EQ(row->toolTip(0), file);
        EXPECT_EQ(row->toolTip(1), reason);
    });
}

// A file name may hold any character but "/": the log escapes control characters
// (and the backslash) so that each problem stays one line, and reads them back.
TEST_F(LogFixture, NamesWithControlCharactersStayOnOneLine) {
    // These cover a newline, a carriage return, a tab, a backslash, a control character with no
    // short escape, and a real newline mixed with a literal backslash-n that must read back as
    // different text.
    const QStringList names = {QStringLiteral("two\nlines"),      QStringLiteral("carriage\rreturn"),
                               QStringLiteral("tab\there"),       QStringLiteral("back\\slash"),
                               QStringLiteral("bell") + QChar(7), QStringLiteral("\u00fc\n\\n")};
    TScanErrorLog log(logName);
    for (const QString& name : names)
        log.Append(QStringLiteral("/s/"), name, QStringLiteral("wav"), QStringLiteral("Reason\nsplit"));
    log.AppendFolder(QStringLiteral("/s/new\nfolder/"), QStringLiteral("Not scanned"));

    const QByteArray bytes = ReadWholeFile(logName);
    // Six names plus one folder give seven entries, and each must take exactly one line.
    EXPECT_EQ(bytes.count('\n'), names.size() + 1);
    EXPECT_TRUE(bytes.contains("/s/two\\nlines.wav, Reason\\nsplit\n"));
    EXPECT_TRUE(bytes.contains("/s/back\\\\slash.wav, "));
    // A control character without a short escape is written as "\x" followed by two hex digits.
    EXPECT_TRUE(bytes.contains("/s/bell\\x07.wav, "));
    const QList<TScanErrorLog::TEntry> entries = TScanErrorLog::Read(logName);
    ASSERT_EQ(entries.size(), names.size() + 1);
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].File, QStringLiteral("/s/") + names[i] + QStringLiteral(".wav")) << i;
        EXPECT_EQ(entries[i].Reason, QStringLiteral("Reason\nsplit")) << i;
    }
    // AppendFolder records the folder path itself as the entry's File.
    EXPECT_EQ(entries.last().File, QStringLiteral("/s/new\nfolder/"));

    // A backslash that starts no escape, as in logs written before escaping, stays.
    WriteWholeFile(logName, "/s/old\\x.wav, reason\r\n");
    // Here "\x" is followed by ".", so Read leaves the backslash and the letter as they are.
    EXPECT_EQ(TScanErrorLog::Read(logName).value(0).File, QStringLiteral("/s/old\\x.wav"));
}

// The list shows the escaped name so the row stays on one line, but the show button hands the
// handler the real name with its newline.
TEST_F(LogFixture, SummaryShowsSuchNamesOnOneLineAndHandsOnTheRealOne) {
    TScanErrorLog(logName).Append(QStringLiteral("/s/"), QStringLiteral("two\nlines"), QStringLiteral("wav"),
                                  QStringLiteral("Broken"));
    QStringList shown;
    const TFileManagerHandler previous =
        SetFileManagerHandler([&](const QString& file) { shown.append(file); });
    ShowSummary(0, 0, logName, [](TScanSummaryForm& form) {
        ASSERT_EQ(form.lvErrors->topLevelItemCount(), 1);
        QTreeWidgetItem* row = form.lvErrors->topLevelItem(0);
        EXPECT_EQ(row->text(0), QStringLiteral("/s/two\\nlines.wav"));
        form.lvErrors->setCurrentItem(row);
        form.btnShowInExplorer->click();
    });
    SetFileManagerHandler(previous);
    EXPECT_EQ(shown, QStringList({QStringLiteral("/s/two\nlines.wav")}));
}
