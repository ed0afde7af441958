/*
 * Builds test libraries from real sound files. Each file is written under the test's temporary
 * folder and registered as a sample row that matches it. AddAnalysed then stores an analysis for
 * the file, while AddUnanalysed leaves it without one. SetUp creates the analysis table once the
 * base fixture has built the data module, so it has to run after TBrowseTest::SetUp.
 */
#include "AnalysedLibrary.h"

#include "app/DataModule.h"
#include "db/AnalysisTable.h"
#include "db/SampleDB.h"
#include "support/AnalysedRows.h"

#include <QDir>
#include <QFileInfo>
#include <sndfile.h>

void TAnalysedLibraryTest::SetUp() {
    TBrowseTest::SetUp();
    TAnalysisTable::CreateIfMissing(*DM->DB);
}

QString TAnalysedLibraryTest::FolderPath(const QString& folder) const {
    return FDir.filePath(QStringLiteral("samples/") + folder);
}

SampleId TAnalysedLibraryTest::AddFile(const QString& folder, const QString& name,
                                       const std::vector<float>& sound, const QString& extension,
                                       int rating) {
    // mkpath creates every missing folder along the way, so a nested folder such as "a/b" works.
    QDir().mkpath(FolderPath(folder));
    const QString path = FolderPath(folder) + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    // Only "flac" picks FLAC. Every other extension is written as 16-bit WAV, whatever it says.
    const int format = extension == QLatin1String("flac") ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                                                          : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SoundFixtures::Write(path, sound, format);
    TTestSample row;
    // The row keeps the folder with a trailing "/", and the name and extension separately. The
    // full path is put back together from these three parts.
    row.Path = FolderPath(folder) + QLatin1Char('/');
    row.Name = name;
    row.Extension = extension;
    row.Channels = 1;
    // The size is read from the file just written, so the row matches what is on disk.
    row.FileSize = QFileInfo(path).size();
    row.Rating = rating;
    return SampleId(AddSample(row));
}

SampleId TAnalysedLibraryTest::AddAnalysed(const QString& folder, const QString& name,
                                           const std::vector<float>& sound, const QString& extension,
                                           int rating) {
    const SampleId id = AddFile(folder, name, sound, extension, rating);
    // The path is rebuilt exactly as AddFile wrote it, so the analysis is taken from that same
    // file.
    StoreAnalysis(*DM->DB, id, FolderPath(folder) + QLatin1Char('/') + name + QLatin1Char('.') + extension);
    return id;
}

SampleId TAnalysedLibraryTest::AddUnanalysed(const QString& folder, const QString& name,
                                             const std::vector<float>& sound) {
    return AddFile(folder, name, sound, QStringLiteral("wav"), 0);
}
