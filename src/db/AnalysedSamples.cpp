#include "db/AnalysedSamples.h"

#include "db/AnalysisTable.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// The group memberships are looked up in a list SQLite makes once: no index leads
// with their SampleID, and a correlated look-up would read them all for each sample.
const QString Sql = QStringLiteral(
    "SELECT s.ID, p.Name, s.Name, s.Extension, s.PathID, s.FileSize, s.ModifiedDateTime, s.SampleRate,\n"
    "  s.Channels, s.BitsPerSample, s.Duration,\n"
    "  s.Rating <> 0 OR s.Comment <> '' OR s.ID IN (SELECT SampleID FROM SampleTag)\n"
    "    OR s.ID IN (SELECT SampleID FROM SampleGroupSample),\n"
    "  a.Category, a.Fingerprint, a.Features, a.Thumbnail\n"
    "FROM Sample s\n"
    "JOIN Path p ON p.ID = s.PathID\n"
    "JOIN SampleAnalysis a ON a.SampleID = s.ID\n"
    "WHERE a.Error = '' AND a.FileSize = s.FileSize AND a.ModifiedDateTime = s.ModifiedDateTime\n"
    "  AND a.Version >= :Version\n"
    "ORDER BY s.ID");

QString FullPath(QString folder, const QString& name, const QString& extension) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name + QLatin1Char('.') + extension;
}

} // namespace

std::vector<TAnalysedSample> AnalysedSamples(TSqliteConnection& db, int version) {
    std::vector<TAnalysedSample> samples;
    if (!TAnalysisTable(db).Exists())
        return samples;
    TLibraryStatement s = db.PrepareEx(Sql);
    s.BindByName(QStringLiteral("Version"), version);
    while (s.Step() == SQLITE_ROW) {
        TAnalysedSample sample;
        sample.Sample = s.Column_Id<SampleId>(0);
        sample.Extension = s.Column_Str16(3);
        sample.Path = FullPath(s.Column_Str16(1), s.Column_Str16(2), sample.Extension);
        sample.FolderID = s.Column_Int64(4);
        sample.Size = s.Column_Int64(5);
        sample.Modified = s.Column_DateTime(6);
        sample.ModifiedDay = s.Column_Double(6);
        sample.SampleRate = s.Column_Int(7);
        sample.Channels = s.Column_Int(8);
        sample.BitsPerSample = s.Column_Int(9);
        sample.DurationMs = s.Column_Int(10);
        sample.Annotated = s.Column_Int(11) != 0;
        sample.Category = s.Column_Str16(12);
        sample.Fingerprint = s.Column_Blob(13);
        sample.Features = s.Column_Blob(14);
        sample.Thumbnail = s.Column_Blob(15);
        samples.push_back(std::move(sample));
    }
    return samples;
}
