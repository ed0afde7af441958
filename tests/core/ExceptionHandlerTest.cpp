/*
 * Tests HandleUnhandledException, which writes a report to the log and hands a fixed message and
 * the report to the crash dialog presenter. The fixture sends the global Log to a temporary file
 * and installs a presenter that records what it is given. TearDown clears the presenter with an
 * empty function and restores the log's previous file.
 */
#include "core/ExceptionHandler.h"

#include "core/CRExceptions.h"
#include "core/ChLog.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CrashFixture : ::testing::Test {
    QTemporaryDir dir;
    QString previousLogFile = Log.FileName();
    QString shownMessage;
    TCrashReport shownReport;

    void SetUp() override {
        Log.SetFileName(dir.filePath(QStringLiteral("Crateon.log")));
        SetCrashDialogPresenter([this](const QString& message, const TCrashReport& report) {
            shownMessage = message;
            shownReport = report;
        });
    }
    void TearDown() override {
        SetCrashDialogPresenter({});
        Log.SetFileName(previousLogFile);
    }
    QString LogText() const { return QString::fromUtf8(ReadWholeFile(Log.FileName())); }
};

} // namespace

TEST_F(CrashFixture, LogsTheReportAndShowsTheDialog) {
    HandleUnhandledException(std::make_exception_ptr(ECRDatabaseError(QStringLiteral("disk on fire"))));
    // The report follows the ERROR line: a ten-dash rule, then the class, the message and a call
    // stack heading.
    EXPECT_TRUE(LogText().contains(QStringLiteral(" [ERROR] Unhandled exception: disk on fire\n----------\n"
                                                  "Exception class: ECRDatabaseError\n"
                                                  "Exception message: disk on fire\nCall stack:\n")));
    EXPECT_EQ(shownMessage,
              QStringLiteral("An unexpected error has occurred in the application. It is therefore "
                             "advised that you restart the application."));
    EXPECT_EQ(shownReport.ExceptionClass, QStringLiteral("ECRDatabaseError"));
}

TEST_F(CrashFixture, DescribesForeignExceptions) {
    HandleUnhandledException(std::make_exception_ptr(std::runtime_error("plain")));
    // Exceptions outside the application's own classes are still named, including std types and a
    // thrown int.
    EXPECT_EQ(shownReport.ExceptionClass, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(shownReport.Message, QStringLiteral("plain"));
    HandleUnhandledException(std::make_exception_ptr(42));
    EXPECT_EQ(shownReport.ExceptionClass, QStringLiteral("int"));
}

TEST_F(CrashFixture, AFailingDialogNeverEscapes) {
    SetCrashDialogPresenter(
        [](const QString&, const TCrashReport&) { throw std::runtime_error("dialog broke"); });
    // An exception thrown by the presenter itself is absorbed.
    EXPECT_NO_THROW(HandleUnhandledException(std::make_exception_ptr(std::logic_error("x"))));
}
