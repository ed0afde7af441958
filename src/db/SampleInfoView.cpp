#include "db/SampleInfoView.h"

#include "db/AnalysisTable.h"
#include "db/RowStatements.h"
#include "db/SqliteConnection.h"

namespace {

// Empty tables of the same columns, for a library whose fix-ups have not run.
const QString AnalysisStandIn = QStringLiteral(
    "(SELECT NULL AS SampleID, '' AS Error, NULL AS Tempo, NULL AS KeyIndex, NULL AS PitchClass,"
    " '' AS Category, NULL AS Loudness, 0 AS LoudnessIsShort, NULL AS TruePeak, NULL AS Thumbnail,"
    " NULL AS ThumbnailBands, 0 AS AnalysedDateTime WHERE 0)");
// The table as a build before the thumbnails' bands left it, while the library cannot be fixed up.
const QString AnalysisWithoutBands = QStringLiteral("(SELECT *, NULL AS ThumbnailBands FROM SampleAnalysis)");
const QString CorrectionStandIn =
    QStringLiteral("(SELECT NULL AS SampleID, NULL AS Tempo, NULL AS KeyIndex, '' AS Category WHERE 0)");

// The user's value wins over the file's, the file's over the detected one. A
// level below -70 LUFS (a sound shorter than a gating block, measured over its
// length) is silence, as the gated measurement of a longer one says.
const QString ViewSql = QStringLiteral(
    "CREATE TEMP VIEW SampleInfoView AS SELECT v.*,\n"
    "  COALESCE(c.Tempo, NULLIF(v.Tempo, 0), a.Tempo, 0) AS Bpm,\n"
    "  CASE WHEN c.Tempo IS NOT NULL THEN 3 WHEN v.Tempo > 0 THEN 2 WHEN a.Tempo IS NOT NULL THEN 1\n"
    "    ELSE 0 END AS BpmSource,\n"
    "  IFNULL(a.Tempo, 0) AS DetectedTempo,\n"
    "  COALESCE(c.KeyIndex, a.KeyIndex, -1) AS KeyIndex,\n"
    "  CASE WHEN c.KeyIndex IS NOT NULL THEN 3 WHEN a.KeyIndex IS NOT NULL THEN 1 ELSE 0 END AS KeySource,\n"
    "  IFNULL(a.PitchClass, -1) AS PitchClass,\n"
    "  COALESCE(c.KeyIndex % 12, NULLIF(v.RootNote, 0) % 12, a.KeyIndex % 12, a.PitchClass, -1)\n"
    "    AS RootPitch,\n"
    "  COALESCE(NULLIF(c.Category, ''), a.Category, '') AS Category,\n"
    "  CASE WHEN c.Category <> '' THEN 3 WHEN a.Category <> '' THEN 1 ELSE 0 END AS CategorySource,\n"
    "  CASE WHEN a.Loudness >= -70 THEN a.Loudness END AS Loudness,\n"
    "  CASE WHEN a.Loudness >= -70 THEN a.Loudness ELSE -1000 END AS LoudnessRank,\n"
    "  IFNULL(a.LoudnessIsShort, 0) AS LoudnessIsShort,\n"
    "  CASE WHEN a.Loudness >= -70 THEN a.TruePeak END AS TruePeak,\n"
    "  IFNULL(a.AnalysedDateTime, 0) > 0 AS Analysed,\n"
    "  a.Thumbnail AS Thumbnail,\n"
    "  a.ThumbnailBands AS ThumbnailBands\n"
    "FROM SampleView v\n"
    "LEFT JOIN %1 a ON a.SampleID = v.ID AND a.Error = ''\n"
    "LEFT JOIN %2 c ON c.SampleID = v.ID");

} // namespace

void CreateSampleInfoView(TSqliteConnection& connection) {
    const QString analysis = !RowStatements::TableExists(connection, "SampleAnalysis") ? AnalysisStandIn
                             : TAnalysisTable::HasThumbnailBands(connection)
                                 ? QStringLiteral("SampleAnalysis")
                                 : AnalysisWithoutBands;
    const QString correction = RowStatements::TableExists(connection, "SampleCorrection")
                                   ? QStringLiteral("SampleCorrection")
                                   : CorrectionStandIn;
    connection.Execute("DROP VIEW IF EXISTS temp.SampleInfoView");
    connection.Execute16(ViewSql.arg(analysis, correction));
}
