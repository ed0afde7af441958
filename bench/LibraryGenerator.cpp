/*
 * Fills a database with a synthetic library: first one Path row per folder, then the samples, each
 * tied round-robin to a folder and given a pseudo-random name, duration, size, rating and tempo. A
 * generator with a fixed seed makes equal counts always give equal rows.
 */
#include "LibraryGenerator.h"

#include "db/SampleDB.h"

#include <random>

// Two levels per folder index: 123 becomes Pack02/Folder23/, with the pack number zero-padded to
// two digits.
QString GeneratedFolderName(int folder) {
    return QStringLiteral("/home/ana/Samples/Pack%1/Folder%2/")
        .arg(folder / 50, 2, 10, QLatin1Char('0'))
        .arg(folder % 50);
}

namespace {

void InsertFolders(TSamplesDatabase& db, int FolderTotal) {
    TLibraryStatement insert = db.PrepareEx(QStringLiteral("INSERT INTO Path (ID, Name) VALUES (NULL, ?);"));
    for (int folder = 0; folder < FolderTotal; ++folder) {
        insert.Bind_Str16(1, GeneratedFolderName(folder));
        insert.StepAndReset();
    }
}

void InsertSamples(TSamplesDatabase& db, int SampleTotal, int FolderTotal) {
    static const char* const Words[] = {"Kick", "Snare", "Hat", "Clap",  "Pad",  "Lead", "Vocal", "Bass",
                                        "Loop", "Perc",  "Tom", "Crash", "Ride", "Stab", "Chord", "Noise"};
    std::mt19937 random(42);
    TLibraryStatement insert = db.PrepareEx(
        QStringLiteral("INSERT INTO Sample (Name, Extension, PathID, FileTypeID, SampleRate, Channels, "
                       "BitsPerSample, Duration, "
                       "ModifiedDateTime, AddedDateTime, FileSize, Rating, Comment, Tempo) "
                       "VALUES (?, 'wav', ?, 1, 44100, 2, 24, ?, 2459000.5, 2459000.5, ?, ?, ?, ?)"));
    for (int sample = 0; sample < SampleTotal; ++sample) {
        const QString name =
            QStringLiteral("%1 %2 %3")
                .arg(QLatin1String(Words[random() % 16]), QLatin1String(Words[random() % 16]))
                .arg(random() % 1000);
        insert.Bind_Str16(1, name);
        // Assumes the folders got IDs 1 to FolderTotal in insertion order, so sample 7 of 5
        // folders goes to PathID 3; FolderTotal must be above zero.
        insert.Bind_Int64(2, 1 + sample % FolderTotal);
        insert.Bind_Int(3, int(random() % 20000));
        insert.Bind_Int64(4, 1000 + random() % 10000000);
        insert.Bind_Int(5, int(random() % 6));
        // Only samples 0, 10, 20 and so on get a comment.
        insert.Bind_Str16(6, sample % 10 ? QString() : QStringLiteral("kick from the old drum machine"));
        insert.Bind_Double(7, double(random() % 180));
        insert.StepAndReset();
    }
}

} // namespace

void FillLibrary(TSamplesDatabase& db, int sampleTotal, int folderTotal) {
    // Folders go in first so that each sample's PathID already has its row.
    InsertFolders(db, folderTotal);
    InsertSamples(db, sampleTotal, folderTotal);
}
