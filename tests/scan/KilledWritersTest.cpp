/*
 * Runs a scan-and-edit program thirty times, killing it with SIGKILL after a random delay each
 * run, then opens the library to check it. Before the runs, a separate scan program seeds the
 * library, and a 4,000-file tree is laid out for the killed program to scan. After each kill the
 * test checks database integrity, compares stored edits against the confirmations the program
 * printed, and checks that the scanned-sample count grows only in whole batches.
 */
#include "db/SampleDB.h"
#include "db/SqliteQuery.h"
#include "support/AudioFiles.h"
#include "support/ScanAndEdit.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sndfile.h>

namespace {

// The SQL must name its result column R; only the first row's value is read.
qint64 QueryNumber(TSamplesDatabase& db, const QString& sql) {
    TSqliteQuery query(&db);
    query.SetSelectSQL(sql);
    query.Open();
    return query.FieldByName(QStringLiteral("R")).AsInteger();
}

// Copies the template into numbered subfolders of perFolder files each: with files 4000 and
// perFolder 50, folders 0 to 79 hold files 0.wav to 3999.wav, and a folder is created when i
// reaches a multiple of perFolder.
void CopyTree(const QString& first, const QString& root, int files, int perFolder) {
    for (int i = 0; i < files; ++i) {
        if (i % perFolder == 0)
            QDir().mkpath(root + QStringLiteral("/%1").arg(i / perFolder));
        QFile::copy(first, root + QStringLiteral("/%1/%2.wav").arg(i / perFolder).arg(i));
    }
}

// The last edit of each sample that its process saw confirmed.
QMap<int, int> ConfirmedEdits(const QByteArray& output) {
    QMap<int, int> confirmed;
    static const QRegularExpression line(QStringLiteral("^confirmed (\\d+) (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    // A later line for the same sample overwrites an earlier one, so the map ends up holding the
    // last confirmed edit number.
    for (auto match = line.globalMatch(QString::fromUtf8(output)); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        confirmed[next.captured(1).toInt()] = next.captured(2).toInt();
    }
    return confirmed;
}

} // namespace

// The program killed at random moments while a scan writes and the user edits:
// the library is whole every time, every edit the user saw confirmed is there
// (or a later one), the scan's samples come in whole batches, and the next start
// takes the library over (its lock file included) and carries on.
TEST(KilledWriters, LoseNothingConfirmed) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("template.wav"));
    WriteSoundFile(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {44100, 2, 441});
    const QString seeded = dir.filePath(QStringLiteral("Seeded"));
    // Seeds the library so the killed program has existing samples to edit.
    CopyTree(first, seeded, ScanAndEdit::EditedSamples, 25);
    const QString library = dir.filePath(QStringLiteral("Crateon.db3"));
    QProcess seed;
    seed.start(QStringLiteral(CRATEON_SCAN_PROGRAM), {QStringLiteral("--library"), library, seeded});
    ASSERT_TRUE(seed.waitForFinished(60000));
    ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
    constexpr int Files = 4000;
    const QString scanned = dir.filePath(QStringLiteral("Scanned"));
    CopyTree(first, scanned, Files, 50);
    const QString inScanned =
        QStringLiteral("SELECT COUNT(*) AS R FROM Sample s JOIN Path p ON p.ID = s.PathID "
                       "WHERE p.Name LIKE '%/Scanned/%'");

    // The fixed seed makes the kill moments, between 0 and 250 ms, the same on every run of the
    // test.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> moment(0, 250);
    // Carries the scanned count over from one run to the next, so a drop in it shows a committed
    // batch was lost.
    qint64 recorded = 0;
    for (int run = 0; run < 30; ++run) {
        const int afterMs = moment(random);
        SCOPED_TRACE(testing::Message() << "run " << run << ", killed " << afterMs << " ms after start");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CRATEON_TEST_SCAN_AND_EDIT"),
                           library + QLatin1Char('|') + scanned);
        program.setProcessEnvironment(environment);
        // Starts this test executable again, with the variable set to library and scanned folder
        // separated by a bar.
        program.start(QCoreApplication::applicationFilePath(), {});
        // Waits for the program's first output, so the delay counts from when it has started.
        ASSERT_TRUE(program.waitForReadyRead(20000)) << program.readAllStandardError().toStdString();
        QTest::qWait(afterMs);
        // A program that had already exited would make the kill test nothing.
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        SignalProcess(program, SIGKILL);
        program.waitForFinished();
        const QByteArray output = program.readAllStandardOutput();
        ASSERT_TRUE(output.startsWith("started")) << program.readAllStandardError().toStdString();

        TSamplesDatabase db;
        db.SetDatabaseName(library);
        db.Open();
        TSqliteQuery check(&db);
        check.SetSelectSQL(QStringLiteral("SELECT integrity_check AS R FROM pragma_integrity_check"));
        check.Open();
        EXPECT_EQ(check.FieldByName(QStringLiteral("R")).AsString(), QStringLiteral("ok"));
        const QMap<int, int> confirmed = ConfirmedEdits(output);
        for (auto edit = confirmed.cbegin(); edit != confirmed.cend(); ++edit) {
            const QString comment = db.Samples().Data(SampleId(edit.key()))->Comment;
            // A comment "edit 13" yields 13. A later edit may have landed without being confirmed,
            // so the check is at least, not equal.
            const int stored = comment.mid(QStringLiteral("edit ").size()).toInt();
            EXPECT_GE(stored, edit.value())
                << "sample " << edit.key() << " holds \"" << comment.toStdString() << '"';
            // Rating and comment come from the same edit: "edit 13" must carry rating 13 % 6 = 1.
            EXPECT_EQ(db.Samples().Data(SampleId(edit.key()))->Rating, stored % 6);
        }
        const qint64 count = QueryNumber(db, inScanned);
        // Only whole batches of 200 may appear, or all 4,000 files: 400 passes, 450 fails.
        EXPECT_TRUE(count % 200 == 0 || count == Files) << count;
        EXPECT_GE(count, recorded) << "a committed batch was lost";
        recorded = count;
    }
}
