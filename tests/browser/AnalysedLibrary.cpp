#include "AnalysedLibrary.h"

#include "analysis/SampleAnalyser.h"
#include "analysis/queue/StoredAnalysis.h"
#include "app/DataModule.h"
#include "db/AnalysisTable.h"
#include "db/SampleDB.h"

#include <QDir>
#include <QFileInfo>
#include <sndfile.h>

namespace {

constexpr double Modified = 2460000.5; // a Julian day, the same in the row and its analysis

} // namespace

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
    QDir().mkpath(FolderPath(folder));
    const QString path = FolderPath(folder) + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    const int format = extension == QLatin1String("flac") ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                                                          : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SoundFixtures::Write(path, sound, format);
    TTestSample row;
    row.Path = FolderPath(folder) + QLatin1Char('/');
    row.Name = name;
    row.Extension = extension;
    row.Channels = 1;
    row.FileSize = QFileInfo(path).size();
    row.Rating = rating;
    const SampleId id(AddSample(row));
    QueryInt(QStringLiteral("UPDATE Sample SET ModifiedDateTime = %1 WHERE ID = %2")
                 .arg(Modified, 0, 'f', 1)
                 .arg(id.Value()));
    return id;
}

SampleId TAnalysedLibraryTest::AddAnalysed(const QString& folder, const QString& name,
                                           const std::vector<float>& sound, const QString& extension,
                                           int rating) {
    const SampleId id = AddFile(folder, name, sound, extension, rating);
    const QString path = FolderPath(folder) + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    const TAnalysisJob job{id, path, {QFileInfo(path).size(), Modified}};
    const TStoredAnalysis stored = StoredAnalysisOf(job, AnalyseSample(path));
    TAnalysisTable(*DM->DB).Write({stored});
    return id;
}

SampleId TAnalysedLibraryTest::AddUnanalysed(const QString& folder, const QString& name,
                                             const std::vector<float>& sound) {
    return AddFile(folder, name, sound, QStringLiteral("wav"), 0);
}
