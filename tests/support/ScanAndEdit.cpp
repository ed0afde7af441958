/*
 * Runs as a child process. It splits "LIBRARY|FOLDER", takes the library lock, opens the database
 * with a write-ahead log, starts a background scan of the folder, then edits samples endlessly
 * while printing lines the parent test reads. It returns 2 for a malformed argument, and 1 when
 * the lock is held or anything throws.
 */
#include "support/ScanAndEdit.h"

#include "audio/AudioEngine.h"
#include "db/LibraryLock.h"
#include "db/RowIds.h"
#include "db/SampleDB.h"
#include "db/SampleTable.h"
#include "scan/BackgroundScan.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <exception>

namespace ScanAndEdit {

namespace {

void Say(const char* format, int a = 0, int b = 0) {
    // Flushing makes each line reach the parent at once even when stdout is a pipe.
    std::printf(format, a, b);
    std::fflush(stdout);
}

[[noreturn]] void EditForever(TSamplesDatabase& db, TBackgroundScan& scan) {
    for (int edit = 1;; ++edit) {
        // edit % 50 plus 1 visits every ID from 1 to 50: edit 1 gives ID 2, edit 50 gives ID 1.
        const int id = 1 + edit % EditedSamples;
        db.Samples().UpdateRatingAndComment(SampleId(id), edit % 6, QStringLiteral("edit %1").arg(edit));
        Say("confirmed %d %d\n", id, edit);
        // After each edit, the IDs the scan has committed are passed to the window's database.
        db.NoteWrittenElsewhere(scan.TakeCommittedSampleIDs());
    }
}

} // namespace

int Run(const QByteArray& libraryAndFolder) {
    const QList<QByteArray> parts = libraryAndFolder.split('|');
    if (parts.size() != 2)
        return 2;
    const QString library = QString::fromUtf8(parts[0]);
    // QCoreApplication keeps references to argc and argv, so both must outlive app.
    int argc = 1;
    char name[] = "scan-and-edit";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    try {
        TLibraryLock lock(library);
        if (!lock.TryLock()) {
            // The lock's holder goes to stderr.
            std::fprintf(stderr, "%s\n", qPrintable(lock.Holder()));
            return 1;
        }
        TSamplesDatabase db;
        db.SetDatabaseName(library);
        db.Open();
        db.UseWriteAheadLog();
        TAudioEngine audio;
        TSamplePropertiesReader reader(audio);
        TBackgroundScan scan(
            {library, {QString::fromUtf8(parts[1])}, library + QStringLiteral(".errors"), reader, {}});
        Say("started\n");
        EditForever(db, scan);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace ScanAndEdit
