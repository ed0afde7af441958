/*
 * Reads samples with their stored analysis, one identifier range per query, into TAnalysedSample
 * rows. SqlFor chooses an inner join that keeps only current analyses, or a left join that also
 * keeps the samples without one. While reading, TSharedTexts and TFolderPaths give repeated
 * extensions, categories and folder paths one shared QString each. AnalysedSamplesInHalves reads
 * the upper half of the range on a second connection in another thread and appends it after the
 * lower half, so the order by identifier holds.
 */
#include "db/AnalysedSamples.h"

#include "db/AnalysisTable.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QStringBuilder>
#include <future>
#include <iterator>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// The group memberships are looked up in a list SQLite makes once: no index leads
// with their SampleID, and a correlated look-up would read them all for each sample.
const QString Columns = QStringLiteral(
    "SELECT s.ID, p.Name, s.Name, s.Extension, s.PathID, s.FileSize, s.ModifiedDateTime, s.SampleRate,\n"
    "  s.Channels, s.BitsPerSample, s.Duration,\n"
    "  s.Rating <> 0 OR s.Comment <> '' OR s.ID IN (SELECT SampleID FROM SampleTag)\n"
    "    OR s.ID IN (SELECT SampleID FROM SampleGroupSample),\n"
    "  a.Category, a.Fingerprint, a.Features, a.Thumbnail, a.SampleID IS NOT NULL\n"
    "FROM Sample s\n"
    "JOIN Path p ON p.ID = s.PathID\n");
// Current means no stored error, the file's size and time as they were when analysed, and a
// version not below the one asked for.
const QString CurrentAnalysis =
    QStringLiteral("a.Error = '' AND a.FileSize = s.FileSize AND a.ModifiedDateTime = s.ModifiedDateTime\n"
                   "  AND a.Version >= :Version");
const QString InRange = QStringLiteral("s.ID BETWEEN :First AND :Last\nORDER BY s.ID");

QString SqlFor(TUnanalysedSamples unanalysed) {
    // Taken puts the test in the join condition, so a sample with a stale or missing analysis
    // still comes back, with NULL analysis columns and its last column false.
    if (unanalysed == TUnanalysedSamples::Taken)
        return Columns % QStringLiteral("LEFT JOIN SampleAnalysis a ON a.SampleID = s.ID AND ") %
               CurrentAnalysis % QStringLiteral("\nWHERE ") % InRange;
    return Columns % QStringLiteral("JOIN SampleAnalysis a ON a.SampleID = s.ID\nWHERE ") % CurrentAnalysis %
           QStringLiteral(" AND ") % InRange;
}

// One text per distinct value, shared by every row that holds it.
class TSharedTexts {
public:
    // The transparent hash and equal_to<> find a string_view without building a std::string; only
    // a new value is copied into the map.
    QString Of(QByteArrayView utf8) {
        const std::string_view key(utf8.data(), size_t(utf8.size()));
        const auto known = FTexts.find(key);
        if (known != FTexts.end())
            return known->second;
        return FTexts.emplace(std::string(key), QString::fromUtf8(utf8)).first->second;
    }

private:
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, THash, std::equal_to<>> FTexts;
};

// The folders' paths, each with its closing slash, read once per folder.
class TFolderPaths {
public:
    const QString& Of(qint64 folderID, const TLibraryStatement& row, int column) {
        // A null entry marks a folder not met yet; its path is read from this row once and reused
        // for later rows.
        QString& path = FPaths[folderID];
        if (path.isNull()) {
            path = row.Column_Str16(column);
            if (!path.endsWith(QLatin1Char('/')))
                path += QLatin1Char('/');
        }
        return path;
    }

private:
    std::unordered_map<qint64, QString> FPaths;
};

// Room for every sample at once (a list of a million grown step by step is moved
// again and again): as many as the library holds, or as the range can.
size_t RoomFor(TSqliteConnection& db, const TSampleIdRange& ids) {
    TLibraryStatement s = db.PrepareEx(QStringLiteral("SELECT COUNT(*) FROM Sample"));
    const quint64 count = s.Step() == SQLITE_ROW ? quint64(s.Column_Int64(0)) : 0;
    // Unsigned arithmetic keeps the widest range defined: min..max gives a span of 2^64-1 and the
    // count wins; First 10, Last 19 gives span 9 and room for at most 10.
    const quint64 span = quint64(ids.Last) - quint64(ids.First); // one less than the range holds
    return size_t(span < count ? span + 1 : count);
}

} // namespace

std::vector<TAnalysedSample> AnalysedSamples(TSqliteConnection& db, int version) {
    return AnalysedSamples(db, version,
                           {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()});
}

TSampleIdRange SampleIdRange(TSqliteConnection& db) {
    TLibraryStatement s = db.PrepareEx(QStringLiteral("SELECT MIN(ID), MAX(ID) FROM Sample"));
    // MIN over an empty table still gives one row, of NULL, so an empty library gets the default
    // range with Last below First.
    if (s.Step() != SQLITE_ROW || s.Column_Type(0) == SQLITE_NULL)
        return {};
    return {s.Column_Int64(0), s.Column_Int64(1)};
}

std::vector<TAnalysedSample> AnalysedSamples(TSqliteConnection& db, int version, const TSampleIdRange& ids,
                                             TUnanalysedSamples unanalysed) {
    std::vector<TAnalysedSample> samples;
    if (!TAnalysisTable(db).Exists() || ids.Last < ids.First)
        return samples;
    samples.reserve(RoomFor(db, ids));
    TLibraryStatement s = db.PrepareEx(SqlFor(unanalysed));
    s.BindByName(QStringLiteral("Version"), version);
    s.BindByName(QStringLiteral("First"), ids.First);
    s.BindByName(QStringLiteral("Last"), ids.Last);
    TFolderPaths folders;
    TSharedTexts extensions, categories;
    while (s.Step() == SQLITE_ROW) {
        TAnalysedSample sample;
        sample.Sample = s.Column_Id<SampleId>(0);
        sample.FolderID = s.Column_Int64(4);
        sample.Extension = extensions.Of(s.Column_StrView(3));
        sample.Path =
            folders.Of(sample.FolderID, s, 1) % s.Column_Str16(2) % QLatin1Char('.') % sample.Extension;
        sample.Size = s.Column_Int64(5);
        sample.ModifiedDay = s.Column_Double(6);
        sample.SampleRate = s.Column_Int(7);
        sample.Channels = s.Column_Int(8);
        sample.BitsPerSample = s.Column_Int(9);
        sample.DurationMs = s.Column_Int(10);
        sample.Annotated = s.Column_Int(11) != 0;
        sample.Category = categories.Of(s.Column_StrView(12));
        sample.Fingerprint = s.Column_Blob(13);
        sample.Features = s.Column_Blob(14);
        sample.Thumbnail = s.Column_Blob(15);
        sample.Analysed = s.Column_Int(16) != 0;
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::vector<TAnalysedSample> AnalysedSamplesInHalves(TLibraryConnection& db, int version,
                                                     TUnanalysedSamples unanalysed) {
    const TSampleIdRange all = SampleIdRange(db);
    // Halving the difference keeps First + Last from being summed; an empty library (0, -1) gives
    // middle 0, and both reads find nothing.
    const qint64 middle = all.First + (all.Last - all.First) / 2;
    auto upperHalf = std::async(std::launch::async, [&] {
        // The upper half gets its own connection to the same database file, set for one thread;
        // db, all and middle are captured by reference, and get() below waits for the thread
        // before they go out of scope.
        TLibraryConnection other;
        other.SetDatabaseName(db.DatabaseName());
        other.SetOneThreadOnly(true);
        other.Open();
        return AnalysedSamples(other, version, {middle + 1, all.Last}, unanalysed);
    });
    std::vector<TAnalysedSample> samples = AnalysedSamples(db, version, {all.First, middle}, unanalysed);
    // get() also rethrows an exception raised on the other thread.
    std::vector<TAnalysedSample> upper = upperHalf.get();
    samples.insert(samples.end(), std::make_move_iterator(upper.begin()),
                   std::make_move_iterator(upper.end()));
    return samples;
}
