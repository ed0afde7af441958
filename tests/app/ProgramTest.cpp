#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Starts the real program on the offscreen platform with its data in a temporary folder.
struct ProgramFixture : ::testing::Test {
    QTemporaryDir home;
    QProcess program;
    QString dataDir = home.filePath(QStringLiteral("data/Vellmark/Crateon"));

    QString LogText() const {
        QFile file(dataDir + QStringLiteral("/Crateon.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        return environment;
    }

    // After a termination signal: a normal end with that exit code, the log closed.
    void ExpectCleanEnd(int exitCode) {
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), exitCode);
        EXPECT_TRUE(LogText().contains(QStringLiteral("[ INFO] Crateon closed")));
    }

    void Start() {
        QFile::remove(dataDir + QStringLiteral("/Crateon.log"));
        QFile::remove(dataDir + QStringLiteral("/Crateon.ini"));
        program.setProcessEnvironment(Environment());
        program.start(QStringLiteral(CRATEON_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());
        // Once the window is shown the signal handlers are in place.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return LogText().contains(QStringLiteral("Main window shown")); }, 20000));
    }
};

} // namespace

TEST_F(ProgramFixture, TerminationSignalsShutDownCleanlyAndSaveSettings) {
    for (int signal : {SIGTERM, SIGINT}) {
        Start();
        SignalProcess(program, signal);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(program.exitCode(), 0);
        const QString settings = QString::fromUtf8(ReadWholeFile(dataDir + QStringLiteral("/Crateon.ini")));
        EXPECT_TRUE(settings.contains(QStringLiteral("\nFirstScanCompleted=0\n")));
        EXPECT_TRUE(LogText().contains(QStringLiteral("[ INFO] Crateon closed")));
    }
}

// A signal that arrives while the library is still being opened ends the
// start-up as cleanly as a closed window: the library is closed and the
// settings saved, and the program is not killed halfway. The database error box
// (here for a folder where the library should be) waits for an answer nobody
// gives when the session ends: the signal ends the box and the program, whether
// it comes while the box is open or just before.
TEST_F(ProgramFixture, ATerminationSignalDuringStartUpEndsItCleanlyAndEndsItsBox) {
    for (const bool libraryFails : {false, true}) {
        if (libraryFails) {
            QFile::remove(dataDir + QStringLiteral("/Crateon.db3"));
            ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("/Crateon.db3")));
        }
        program.setProcessEnvironment(Environment());
        program.start(QStringLiteral(CRATEON_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return LogText().contains(QStringLiteral("Initialising database")); }, 20000));
        SignalProcess(program, SIGTERM);
        ExpectCleanEnd(libraryFails ? 1 : 0); // a failed start says so to scripts
        EXPECT_EQ(LogText().contains(QStringLiteral("Unable to initialise the database")), libraryFails);
        QFile::remove(dataDir + QStringLiteral("/Crateon.log"));
    }
}

// A signal that comes before the program has set anything up (here: one sent
// before the start and held back by the signal mask the program inherits) ends
// the start cleanly instead of killing it halfway.
TEST_F(ProgramFixture, ASignalBeforeTheStartEndsItCleanly) {
    program.setProcessEnvironment(Environment());
    program.setChildProcessModifier([] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        raise(SIGTERM);
    });
    program.start(QStringLiteral(CRATEON_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    ExpectCleanEnd(0);
    EXPECT_FALSE(LogText().contains(QStringLiteral("Main window shown")));
}

// The settings cannot be saved when a termination signal closes the window: the
// box that would say so waits for nobody, so the program logs it and ends.
TEST_F(ProgramFixture, ATerminationSignalIsNotHeldUpByABoxAtExit) {
    Start();
    const QString ini = dataDir + QStringLiteral("/Crateon.ini");
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini)); // a folder where the settings file should be
    SignalProcess(program, SIGTERM);
    ExpectCleanEnd(0);
    EXPECT_TRUE(
        LogText().contains(QStringLiteral("Not shown while the program ends: Unable to save the settings")));
}

TEST_F(ProgramFixture, ASecondStartActivatesTheFirstAndEndsWithoutTouchingFiles) {
    Start();
    const QString logBefore = LogText();
    QProcess second;
    second.setProcessEnvironment(Environment());
    second.start(QStringLiteral(CRATEON_PROGRAM), {QStringLiteral("ignored argument")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return LogText().contains(QStringLiteral("Activated by a later start")); }, 10000));
    EXPECT_TRUE(LogText().startsWith(logBefore)) << "the second start wrote nothing of its own";
    EXPECT_EQ(LogText().count(QString(80, QLatin1Char('-'))), 1);
    SignalProcess(program, SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
}

// Two starts at the same moment agree on one winner: one window, one hand-over.
TEST_F(ProgramFixture, TwoSimultaneousStartsLeaveOneRunningInstance) {
    QProcess second;
    program.setProcessEnvironment(Environment());
    second.setProcessEnvironment(Environment());
    program.start(QStringLiteral(CRATEON_PROGRAM), {});
    second.start(QStringLiteral(CRATEON_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning; },
        20000));
    QProcess& handedOver = program.state() == QProcess::NotRunning ? program : second;
    QProcess& running = &handedOver == &program ? second : program;
    EXPECT_EQ(handedOver.exitCode(), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return LogText().contains(QStringLiteral("Main window shown")); }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(running.state(), QProcess::Running);
    SignalProcess(running, SIGTERM);
    EXPECT_TRUE(running.waitForFinished(20000));
}
