/*
 * Builds an analysed sample library for benchmarks and times reading its similarity index.
 * OpenAnalysedLibrary copies a cached realistic library into the given folder and opens it. It
 * then applies the library fix-ups, and AnalyseEverySample writes one stored analysis per Sample
 * row, taking features and thumbnails from the clustered hits in identifier order.
 * BM_ReadSimilarIndex builds such a library once, outside its loop. Each timed iteration then
 * reads the index from the database file by name.
 */
#include "AnalysedBenchLibrary.h"

#include "ClusteredHits.h"
#include "RealisticLibrary.h"
#include "analysis/AnalysisBytes.h"
#include "db/AnalysisTable.h"
#include "db/LibraryFixUps.h"
#include "db/SampleDB.h"
#include "duplicates/SimilarIndexRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// One in this many samples shares its decoded audio with the one before it.
constexpr size_t SameAudioEvery = 100;

// The Sample columns a stored analysis needs: the identifier, the file size and modification time
// it records, and the rate that decides shared audio.
struct TSampleRow {
    qint64 Id = 0;
    qint64 Size = 0;
    double Modified = 0;
    int Rate = 0;
};

std::vector<TSampleRow> SampleRows(TSamplesDatabase& db) {
    std::vector<TSampleRow> rows;
    TLibraryStatement s = db.PrepareEx(
        QStringLiteral("SELECT ID, FileSize, ModifiedDateTime, SampleRate FROM Sample ORDER BY ID"));
    // Ascending ID order is what lets row i line up with hits.Files[i].
    while (s.Step() == SQLITE_ROW)
        rows.push_back({s.Column_Int64(0), s.Column_Int64(1), s.Column_Double(2), s.Column_Int(3)});
    return rows;
}

// The hits stand for the samples in the order of their identifiers.
void AnalyseEverySample(TSamplesDatabase& db, const TClusteredHits& hits) {
    const std::vector<TSampleRow> rows = SampleRows(db);
    std::vector<TStoredAnalysis> analyses(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        TStoredAnalysis& a = analyses[i];
        a.Sample = SampleId(rows[i].Id);
        a.File = {rows[i].Size, rows[i].Modified};
        a.Version = AnalysisVersion;
        a.Category = QStringLiteral("snare");
        // Only the second of each hundred (i = 1, 101, 201, …) can share audio, and only when both
        // rates match; i % 100 == 1 also means i >= 1, so rows[i - 1] exists.
        const bool sameAudio = i % SameAudioEvery == 1 && rows[i].Rate == rows[i - 1].Rate;
        // Other samples get their index as decimal text, distinct for each i, so only the paired
        // ones share a fingerprint.
        a.Fingerprint = sameAudio ? analyses[i - 1].Fingerprint : QByteArray::number(qulonglong(i));
        // hits.Files is indexed without a check, so it must hold at least one entry per Sample
        // row.
        a.Features = FeaturesToBytes(hits.Files[i].Features);
        a.Thumbnail = hits.Files[i].Thumbnail;
    }
    TAnalysisTable::CreateIfMissing(db);
    // All analyses go in one transaction, after the table exists, so they commit once.
    db.StartTransaction();
    TAnalysisTable(db).Write(analyses);
    db.Commit();
}

} // namespace

void OpenAnalysedLibrary(TSamplesDatabase& db, const QTemporaryDir& folder, int samples,
                         const TClusteredHits& hits) {
    const QString path = folder.filePath(QStringLiteral("Crateon.db3"));
    // The cached file is copied, so each run starts from the same library; samples / 20 gives 50
    // for 1,000 samples.
    QFile::copy(CachedRealisticLibrary(samples, samples / 20), path);
    // The copy is made readable and writable by its owner, so the fix-ups and analysis writes
    // below can change it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db.SetDatabaseName(path);
    db.Open();
    ApplyLibraryFixUps(db); // as the program does when it opens a library
    AnalyseEverySample(db, hits);
}

void BM_ReadSimilarIndex(benchmark::State& state) {
    const int samples = int(state.range(0));
    const QTemporaryDir folder;
    TSamplesDatabase db;
    OpenAnalysedLibrary(db, folder, samples, ClusteredHits(size_t(samples)));
    size_t vectors = 0;
    for (auto _ : state) {
        const TSimilarIndexRead read = ReadSimilarIndex(db.DatabaseName());
        // A failed read stops the benchmark with the reader's error text instead of timing the
        // failure.
        if (!read.Index) {
            state.SkipWithError(read.Error.toUtf8().constData());
            return;
        }
        vectors = read.Index->Count();
    }
    // Holds the count from the last iteration only.
    state.counters["vectors"] = double(vectors);
}
